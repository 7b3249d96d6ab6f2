#pragma once

#include <QObject>
#include <QTimer>

class QAbstractButton;

// Tells a tap from a press held down on a button: tapped() on a short press, held() once the
// button has stayed down for kHoldMs (the release that follows then does nothing more).
class PressAndHold : public QObject {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 550;

    explicit PressAndHold(QAbstractButton& button);

signals:
    void tapped();
    void held();

private:
    QTimer m_timer;
};
