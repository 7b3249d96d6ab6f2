/*
 * Pairs a stack of screens with a table of promises, so that opening a screen can be awaited.
 * push() files a promise under the screen, and closeScreen() takes it out and fulfils it, whether
 * pop() or replaceAll() asked.
 */
#include "ui/navigator.h"

#include <QCoroFuture>

namespace {
void deliver(QPromise<QVariant>& promise, const QVariant& result) {
    promise.addResult(result);
    promise.finish();
}
} // namespace

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent) {}

Navigator::~Navigator() {
    // Openers still waiting learn that their screens closed without a result.
    for (const auto& promise : std::as_const(m_pendingResults))
        deliver(*promise, {});
}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> result = promise->future();
    m_pendingResults.insert(screen, promise);
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
    co_return co_await result;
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
    // The new screen stays last, so the one just beneath it goes each time: with A, B and the new
    // one, index 1 (B) closes, then index 0 (A).
    while (count() > 1)
        closeScreen(widget(count() - 2), {});
    screen->setFocus();
}

void Navigator::closeScreen(QWidget* screen, const QVariant& result) {
    removeWidget(screen);
    screen->hide();
    // Deferred, so the pointer is still valid for direct receivers of screenClosed.
    screen->deleteLater();
    // take() yields null for a screen that replaceAll() added, since no opener waits for it.
    if (const auto promise = m_pendingResults.take(screen))
        deliver(*promise, result);
    emit screenClosed(screen, result);
}
