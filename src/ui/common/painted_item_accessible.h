#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// The accessible interface of something a widget paints itself (a card of a list, a day of a
// calendar): no object and no children of its own, a child of its widget's interface. Subclasses
// add the text, the place on screen, the state and the actions.
class PaintedItemAccessible : public QAccessibleInterface {
public:
    explicit PaintedItemAccessible(QWidget& owner)
        : m_owner(&owner) {}

    bool isValid() const override { return m_owner; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_owner.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // The painting widget; null once it is gone.
    QWidget* owner() const { return m_owner.data(); }

private:
    QPointer<QWidget> m_owner;
};
