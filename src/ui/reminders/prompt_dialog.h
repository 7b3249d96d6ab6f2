#pragma once

#include "reminders/prompt_editor.h"
#include "reminders/prompt_saver.h"
#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>

#include <optional>

class BriefMessages;
class ChipButton;
class Clock;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What the reminder editor needs from the screen that opens it: the query helper, the
// notification service, the clock and the screen's asker (for the notice of a failed save).
using PromptDialogServices = reminders::PromptServices;

// Opens the reminder editor over `parent` for a new reminder (`existing` empty) on `initialDay`
// (today when invalid), or for `existing`, and saves when the user confirms. True when the
// reminder was written and switched on; false when the dialog was dismissed or saving failed (the
// failure is shown). The caller reloads its list afterwards.
QCoro::Task<bool> showPromptDialog(QWidget* parent, PromptDialogServices services,
                                   std::optional<ReminderRecord> existing, QDate initialDay);

// The modal editor of one reminder. It draws the working values of its PromptEditor and forwards
// every click there; it closes accepted only when the title is not blank.
class PromptDialog : public QDialog {
    Q_OBJECT
public:
    PromptDialog(reminders::PromptEditor editor, const Clock& clock, QWidget* parent = nullptr);

    const reminders::PromptEditor& editor() const { return m_editor; }

    // The pickers behind "Change Date" and "Change Time", open while the user chooses.
    QDialog* openPicker() const { return m_picker; }

private:
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildWeeklySection();
    QWidget* buildMonthlySection();
    QWidget* buildYearlySection();
    QWidget* buildCalendarSwitch();
    QLabel* addCaption(const QString& text, QWidget* parent);
    void pickDate();
    void pickTime();
    // Opens `picker` over the dialog; `chosen` takes its choice when it is accepted.
    void showPicker(QDialog* picker, const std::function<void()>& chosen);
    void trySave();
    void redraw();

    reminders::PromptEditor m_editor;
    const Clock& m_clock;
    BriefMessages* m_briefs = nullptr;
    QDialog* m_picker = nullptr;

    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QComboBox* m_repeat = nullptr;
    QWidget* m_dateRow = nullptr;
    QLabel* m_dateText = nullptr;
    QLabel* m_timeText = nullptr;
    QWidget* m_weekly = nullptr;
    QList<ChipButton*> m_weekdayChips;
    QWidget* m_monthly = nullptr;
    QList<ChipButton*> m_monthlyChips;
    QPushButton* m_firstDay = nullptr;
    QPushButton* m_lastDay = nullptr;
    QComboBox* m_firstWeekday = nullptr;
    QComboBox* m_lastWeekday = nullptr;
    QLabel* m_keptRule = nullptr;
    QCheckBox* m_weekendRule = nullptr;
    QWidget* m_yearly = nullptr;
    QComboBox* m_yearlyMonth = nullptr;
    QList<ChipButton*> m_yearlyChips;
    QCheckBox* m_showOnCalendar = nullptr;
};
