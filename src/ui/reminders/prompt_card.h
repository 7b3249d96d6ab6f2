#pragma once

#include "reminders/reminder_record.h"

#include <QFrame>

class QLabel;
class QToolButton;
class ToggleSwitch;

// One reminder on the reminders screen: the cluttered toggle and the delete icon, the title with
// the rule's wording under it, and the switch. A click elsewhere on the card (or Enter while it
// has the focus) opens the reminder.
class PromptCard : public QFrame {
    Q_OBJECT
public:
    explicit PromptCard(const ReminderRecord& record, QWidget* parent = nullptr);

    const QString& reminderId() const { return m_id; }
    QToolButton& clutterButton() const { return *m_clutter; }
    QToolButton& deleteButton() const { return *m_delete; }
    ToggleSwitch& activeSwitch() const { return *m_switch; }
    QLabel& titleLabel() const { return *m_title; }
    QLabel& subtitleLabel() const { return *m_subtitle; }

signals:
    void clutterPressed(const QString& id);
    void deletePressed(const QString& id);
    void activeToggled(const QString& id, bool isActive);
    void opened(const QString& id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintIcons();

    QString m_id;
    bool m_cluttered = false;
    QToolButton* m_clutter = nullptr;
    QToolButton* m_delete = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    ToggleSwitch* m_switch = nullptr;
};
