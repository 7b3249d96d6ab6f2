#include "ui/navigator.h"

#include <QCoroSignal>

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
    QPointer<QWidget> pushed(screen);
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
    while (true) {
        const auto [closed, result] = co_await qCoro(this, &Navigator::screenClosed);
        if (closed == pushed.data() || pushed.isNull())
            co_return result;
    }
}

void Navigator::pop(const QVariant& result) {
    if (count() <= 1)
        return;
    closeScreen(widget(count() - 1), result);
    setCurrentIndex(count() - 1);
}

void Navigator::replaceAll(QWidget* screen) {
    addWidget(screen);
    setCurrentWidget(screen);
    while (count() > 1)
        closeScreen(widget(count() - 2), {});
    screen->setFocus();
}

void Navigator::closeScreen(QWidget* screen, const QVariant& result) {
    removeWidget(screen);
    screen->hide();
    screen->deleteLater();
    emit screenClosed(screen, result);
}
