#pragma once

#include "editor/editor_controller.h"
#include "editor/editor_interactions.h"
#include "support/console_capture.h"
#include "support/database_hold.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <QFuture>
#include <QSemaphore>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline const QString kServerBase = QStringLiteral("https://sync.example.test");

// Answers the editor's questions from scripts and records what its logic did to the screen.
// `whileAsking` runs inside the link prompt, before the answer, as a user's other action would.
class RecordingEditorScreen final : public ScriptedAsker, public EditorInteractions {
public:
    struct Link {
        QString title;
        QString address;
        bool operator==(const Link&) const = default;
    };

    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) override {
        if (whileAsking)
            whileAsking();
        return ScriptedAsker::askForLink(std::move(prompt));
    }
    void insertLink(const QString& title, const QString& address) override {
        links.append({title, address});
    }
    void showLinkedEntry(const RichDocument& document) override {
        previews.append(QString::fromStdString(document.toJson()));
    }
    void closeSaved() override { ++closedSaved; }

    std::function<void()> whileAsking;
    QList<Link> links;
    QStringList previews; // each preview's document as Delta JSON
    int closedSaved = 0;
};

// An editor controller over a real database file with the program's schema, the journal service
// and a recording URL launcher.
class EditorTest : public testing::Test {
protected:
    EditorTest() { graph.createStartupSchema(); }

    EditorController& open(EditorParameters parameters) {
        controller = std::make_unique<EditorController>(
            std::move(parameters),
            EditorServices{*graph.journal, database.query(), *graph.urlLauncher}, screen, screen);
        QObject::connect(controller.get(), &EditorController::changed,
                         [this] { savingSeen.append(controller->isSaving()); });
        return *controller;
    }
    EditorController& openNew(EntryType type = EntryType::Journal) {
        return open({std::nullopt, std::nullopt, QStringLiteral("2025-03-01"), type, std::nullopt});
    }

    // Statements issued while it holds the database thread are still waiting when the test closes
    // the screen.
    using DatabaseHold = ::DatabaseHold;

    QStringList stored(const QString& column) const {
        return database.column("SELECT " + column + " FROM JOURNAL_ENTRIES ORDER BY ENTRYID");
    }
    QStringList briefTexts() const {
        QStringList texts;
        for (const ScriptedAsker::Brief& brief : screen.briefs)
            texts.append(brief.text);
        return texts;
    }

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    testsupport::ServiceGraph graph{{QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30)),
                                     QTimeZone::systemTimeZoneId(), kServerBase, nullptr, nullptr,
                                     nullptr}};
    DatabaseFixture& database = graph.database;
    RecordingUrlLauncher& launcher = *graph.urlLauncher;
    RecordingEditorScreen screen;
    std::unique_ptr<EditorController> controller;
    QList<bool> savingSeen; // isSaving() at each changed()
};
