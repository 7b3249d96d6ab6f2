/*
 * Sets up a window in which an editor screen can be opened, used and closed against a database
 * file and scripted dialogs. The constructor builds the schema and the window; open() then pushes
 * a screen and keeps the task that will carry its result, and closedWith() takes that task once
 * the screen is popped. The helpers for JSON, text and messages read the live widgets, so they
 * need an opened screen or a visible window.
 */
#pragma once

#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "support/scripted_asker.h"
#include "ui/brief_messages.h"
#include "ui/editor_screen/editor_screen.h"
#include "ui/navigator.h"
#include "ui/system_clipboard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QVBoxLayout>
#include <deque>
#include <gtest/gtest.h>

inline const QString kServerBase = QStringLiteral("https://sync.example.test");

// Answers the Insert Link dialog from a script (see ScriptedAsker); brief messages go to the
// window's real ones, where the tests read them.
class ScriptedLinkAsker : public ScriptedAsker {
public:
    // The base class gets the call first, then the window's messages show it, provided the fixture
    // has set the pointer.
    void showBrief(const QString& text, BriefTone tone, int durationMs) override {
        ScriptedAsker::showBrief(text, tone, durationMs);
        if (messages)
            messages->showMessage(text, tone, durationMs);
    }
    void clearBriefs() override {
        ScriptedAsker::clearBriefs();
        if (messages)
            messages->hide();
    }

    // Not owned; the fixture points it at the window's brief messages.
    BriefMessages* messages = nullptr;
};

// The editor pushed over a home screen in a window with brief messages, saving into a real
// database file through the journal service.
class EditorScreenTest : public testing::Test {
protected:
    EditorScreenTest() {
        graph.createStartupSchema();

        window.resize(700, 500);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        messages = new BriefMessages(&window);
        asker.messages = messages;
        // An empty widget plays the home screen, so that a pushed editor has something beneath it
        // to return to.
        navigator->replaceAll(new QWidget);
        // Without a shown window isVisible() is false for its children, and message() would come
        // back empty.
        window.show();
    }

    EditorScreen* open(EditorScreenParameters parameters) {
        screen =
            new EditorScreen(std::move(parameters), {*journal, database.query(), *navigator,
                                                     *messages, launcher, clipboard, &asker});
        // Replaces a task kept from an earlier open(), so a test that opens several screens
        // collects each result first.
        result.emplace(navigator->push(screen));
        return screen;
    }
    EditorScreen* openContent(const QString& content, EntryType entryType = EntryType::Journal) {
        return open({QStringLiteral("17"), content, QStringLiteral("2025-03-01"), entryType, {}});
    }

    // The result the screen closed with, once it has closed.
    QVariant closedWith() {
        // Needs a task from open(). The member is emptied before the task runs, so one open()
        // allows one call.
        auto pending = std::move(*result);
        result.reset();
        return testsupport::runTask(std::move(pending));
    }

    // Handles events in slices of up to 20 ms for at most ten seconds, then asks the predicate
    // once more, so success at the deadline still counts.
    template <typename Predicate> static bool waitUntil(Predicate done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::string json() const { return screen->editor().richDocument().toJson(); }
    QString plain() const { return screen->editor().richDocument().plainText(); }
    QString message() const { return messages->isVisible() ? messages->text() : QString(); }
    QStringList stored(const QString& column) const {
        return database.column("SELECT " + column + " FROM JOURNAL_ENTRIES ORDER BY ENTRYID");
    }

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    // Order matters here: the references below bind to the graph's members, so it must be built
    // before them. Destruction runs in reverse, so the window and its children go before the
    // clipboard, asker and services they use.
    testsupport::ServiceGraph graph{{QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30)),
                                     QTimeZone::systemTimeZoneId(), kServerBase, nullptr, nullptr,
                                     nullptr}};
    DatabaseFixture& database = graph.database;
    std::unique_ptr<JournalService>& journal = graph.journal;
    RecordingUrlLauncher& launcher = *graph.urlLauncher;
    SystemClipboard clipboard;
    ScriptedLinkAsker asker;
    QWidget window;
    Navigator* navigator = nullptr;
    BriefMessages* messages = nullptr;
    EditorScreen* screen = nullptr;
    std::optional<QCoro::Task<QVariant>> result;
};

// Lets GoogleTest print a QString as readable text; the quotes make empty strings and outer blanks
// visible in a failure.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
