#pragma once

#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "support/loopback_http_server.h"
#include "support/platform_doubles.h"
#include "support/settable_clock.h"
#include "support/temp_folders.h"
#include "trivia/trivia_replies.h"
#include "ui/brief_messages.h"
#include "ui/navigator.h"
#include "ui/trivia/daily_trivia_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// The trivia screen in a window with a navigator, against two loopback servers (the sync server
// and the public question service), real preferences in a temporary folder and a clock set to
// Monday 10 March 2025, 12:00 in Berlin.
class TriviaScreenTest : public testing::Test {
protected:
    TriviaScreenTest();
    ~TriviaScreenTest() override;

    // Queues the champion reply and one free-play question, pushes the screen and waits until both
    // are shown.
    void openScreen(const nlohmann::json& champion = trivia_test::success({{"champName", nullptr}}),
                    const nlohmann::json& question = trivia_test::publicQuestion());
    void waitUntil(const std::function<bool()>& done);
    // Waits until the controller's background work (loads, a challenge's start, a submission) has
    // ended.
    void settle();

    // The visible widget of type T whose accessible name is `name`; fails the test when none.
    template <typename T = QWidget> T* find(const QString& name) const {
        for (T* widget : window.findChildren<T*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(&window))
                return widget;
        ADD_FAILURE() << "no visible widget named " << name.toStdString();
        return nullptr;
    }
    bool shows(const QString& name) const;
    QString labelText(const QString& name) const { return find<QLabel>(name)->text(); }
    void click(const QString& name);
    // Clicks the option that is (or is not) the right answer.
    void clickOption(bool right);
    DailyTriviaController& controller() const { return screen->controller(); }
    // The top-level dialog open now, or null.
    QWidget* openDialog() const;

    TempSettingsScope settingsScope;
    std::shared_ptr<SettableClock> clock;
    std::shared_ptr<SettingsPreferencesStore> preferences;
    LoopbackHttpServer server;
    LoopbackHttpServer questionService;
    QWidget window;
    Navigator* navigator = nullptr;
    BriefMessages* brief = nullptr;
    DailyTriviaScreen* screen = nullptr;
};
