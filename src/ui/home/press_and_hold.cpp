#include "ui/home/press_and_hold.h"

#include <QAbstractButton>

PressAndHold::PressAndHold(QAbstractButton& button)
    : QObject(&button) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMs);
    connect(&m_timer, &QTimer::timeout, this, &PressAndHold::held);
    connect(&button, &QAbstractButton::pressed, &m_timer, qOverload<>(&QTimer::start));
    // clicked() comes only for a release over the button; after a hold it means nothing more.
    connect(&button, &QAbstractButton::clicked, this, [this] {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        emit tapped();
    });
    connect(&button, &QAbstractButton::released, this, [this] {
        // Give clicked() its turn first; it is emitted right after released().
        QMetaObject::invokeMethod(&m_timer, &QTimer::stop, Qt::QueuedConnection);
    });
}
