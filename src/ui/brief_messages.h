#pragma once

#include "kit/screen_asker.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAccessibleEvent;

class Navigator;

// A one-line notice at the bottom of the window; a new one replaces the one showing. Its text is
// its accessible name and description, and assistive tools are told when one appears. It never
// takes a click: whatever it covers keeps working. When it follows a navigator, a message belongs
// to the screen on top when it was shown and goes away as soon as another screen is on top.
class BriefMessages : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = ScreenAsker::kBriefDurationMs;

    explicit BriefMessages(QWidget* window);

    // Ties every later message to the screen `navigator` shows at the time.
    void followScreens(const Navigator& navigator);

    void showMessage(const QString& text, BriefTone tone = BriefTone::Plain,
                     int durationMs = kDefaultDurationMs);

    // Where announcements go: Qt's accessibility bridge unless replaced. Qt drops every event
    // while no assistive tool is listening, so a test hands in its own recorder here.
    using Announcer = std::function<void(QAccessibleEvent&)>;
    void setAnnouncer(Announcer announcer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void announce();
    void dismissIfCovered();

    Announcer m_announcer;
    QTimer m_timer;
    QPointer<const Navigator> m_navigator;
    QPointer<QWidget> m_shownOver;
};
