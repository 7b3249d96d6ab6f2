#pragma once

#include "kit/screen_asker.h"

#include <QLabel>
#include <QTimer>

// A one-line notice at the bottom of the window; a new one replaces the one showing.
class BriefMessages : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = ScreenAsker::kBriefDurationMs;

    explicit BriefMessages(QWidget* window);

    void showMessage(const QString& text, BriefTone tone = BriefTone::Plain,
                     int durationMs = kDefaultDurationMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer m_timer;
};
