#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPromise>
#include <QStackedWidget>
#include <QVariant>
#include <memory>

// The screens of the window: a stack whose top is shown. A pushed screen hands a result back to
// the screen that opened it; replacing the stack ends every screen on it.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Shows `screen` above the current one (taking ownership) and completes with the result it is
    // closed with: the value given to pop(), or an invalid QVariant when it closed without one.
    QCoro::Task<QVariant> push(QWidget* screen);

    // Closes the top screen with `result`; the bottom screen is never popped.
    void pop(const QVariant& result = {});

    // Closes every screen (their openers receive no result) and shows `screen` alone.
    void replaceAll(QWidget* screen);

    QWidget* top() const { return currentWidget(); }
    // Whether `screen` is still on the stack. A closed screen is deleted only later, so work of
    // its that ends after a wait asks this before it navigates: pop() closes whatever is on top.
    bool holds(const QWidget* screen) const { return screen && indexOf(screen) >= 0; }
    int depth() const { return count(); }

signals:
    void screenClosed(QWidget* screen, const QVariant& result);

private:
    void closeScreen(QWidget* screen, const QVariant& result);

    // The result each pushed screen owes its opener, delivered when the screen closes.
    QHash<QWidget*, std::shared_ptr<QPromise<QVariant>>> m_pendingResults;
};
