#pragma once

#include "store/entry_type.h"

#include <QFrame>

class QPushButton;
class QLabel;

// The three buttons under the list: Journal, Tasks and Reminders. The button of the active type
// filter is drawn strong and offers to add ("+ Journal", "+ Tasks"); the Tasks button carries an
// orange dot while overdue tasks exist.
class HomeBottomBar : public QFrame {
    Q_OBJECT
public:
    explicit HomeBottomBar(QWidget* parent = nullptr);

    void showState(TypeFilter typeFilter, bool hasOverdueTasks);

    QPushButton& journalButton() const { return *m_journal; }
    QPushButton& tasksButton() const { return *m_tasks; }
    QPushButton& remindersButton() const { return *m_reminders; }
    // The overdue dot on the Tasks button.
    QLabel& overdueDot() const { return *m_overdueDot; }

signals:
    void journalPressed();
    void tasksPressed();
    void remindersPressed();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void placeDot();

    TypeFilter m_typeFilter = TypeFilter::All;
    QPushButton* m_journal = nullptr;
    QPushButton* m_tasks = nullptr;
    QPushButton* m_reminders = nullptr;
    QLabel* m_overdueDot = nullptr;
};
