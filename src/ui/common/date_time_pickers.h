#pragma once

#include <QDate>
#include <QDialog>
#include <QTime>

class QCalendarWidget;
class QTimeEdit;

// The standard pickers: a month calendar or a time field with "OK" and "Cancel". The owner opens
// them with open() and reads the choice when they are accepted.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `current`, moved into the choosable range `first` to `last` when outside it.
    DatePickerDialog(const QDate& current, const QDate& first, const QDate& last,
                     QWidget* parent = nullptr);

    QDate date() const;
    QCalendarWidget* calendar() const { return m_calendar; }

private:
    QCalendarWidget* m_calendar;
};

class TimePickerDialog : public QDialog {
    Q_OBJECT
public:
    TimePickerDialog(const QTime& current, QWidget* parent = nullptr);

    QTime time() const;
    QTimeEdit* timeEdit() const { return m_edit; }

private:
    QTimeEdit* m_edit;
};
