#pragma once

#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/temp_folders.h"
#include "sync/server_access.h"
#include "ui/brief_messages.h"
#include "ui/navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A window with the navigator and brief messages, real preferences in a temporary folder and a
// loopback server standing in for the account server.
class AccountScreensTest : public ::testing::Test {
protected:
    AccountScreensTest()
        : preferences(std::make_shared<SettingsPreferencesStore>()) {
        auto* layout = new QVBoxLayout(&window);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        brief = new BriefMessages(&window);
        brief->followScreens(*navigator);
        window.resize(800, 600);
        window.show();
        access.preferences = preferences;
        access.http = std::make_shared<NetworkHttpClient>();
        access.serverBaseUrl = server.baseUrl();
    }

    template <typename T> T* find(QWidget* root, const QString& accessibleName) const {
        for (T* child : root->findChildren<T*>())
            if (child->accessibleName() == accessibleName)
                return child;
        ADD_FAILURE() << "no control named " << accessibleName.toStdString();
        return nullptr;
    }

    // Processes events until `done` holds or five seconds pass.
    template <typename Predicate> bool waitUntil(Predicate done) const {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    void replyResult(const char* resultJson, int status = 200) {
        nlohmann::json outer = nlohmann::json::object();
        outer["d"] = resultJson;
        server.enqueueJson(QByteArray::fromStdString(outer.dump()), status);
    }

    // The inner payload of request `index`, decoded from the member `member`.
    nlohmann::ordered_json payloadOf(int index, const char* member) const {
        const auto outer =
            nlohmann::ordered_json::parse(server.requests().at(index).body.toStdString());
        EXPECT_EQ(outer.size(), 1u);
        return nlohmann::ordered_json::parse(outer.at(member).get<std::string>());
    }

    // A request the server answers with `result` (and `status`) that must not sign anyone in, and
    // the text the screen then shows: all of it, or only its start where the error's own words
    // follow.
    struct FailureCase {
        int status;
        const char* result;
        QString expected;
        bool prefixOnly;
    };

    // For each case: scripts the reply, runs `submit`, and checks the text `shown` gives, that
    // `button` is usable again and that no user was stored; `alsoCheck` adds the screen's own.
    template <typename Submit, typename Shown, typename AlsoCheck>
    void expectFailures(const QList<FailureCase>& cases, Submit submit, Shown shown,
                        const QString& button, AlsoCheck alsoCheck) {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(c.expected.toStdString());
            replyResult(c.result, c.status);
            QWidget* screen = submit();
            const QString text = shown();
            if (c.prefixOnly)
                EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
            else
                EXPECT_EQ(text, c.expected);
            EXPECT_TRUE(find<QAbstractButton>(screen, button)->isEnabled());
            EXPECT_FALSE(preferences->getInt("current_userid").has_value());
            alsoCheck();
        }
    }

    QByteArray preferencesFile() const {
        QFile file(preferences->fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempSettingsScope settingsScope;
    LoopbackHttpServer server;
    ConsoleCapture console;
    std::shared_ptr<SettingsPreferencesStore> preferences;
    ServerAccess access;
    QWidget window;
    Navigator* navigator;
    BriefMessages* brief;
};
