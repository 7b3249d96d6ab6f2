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
