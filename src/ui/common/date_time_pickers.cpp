/*
 * Two modal pickers wrap a Qt calendar and a Qt time editor and share one way of adding OK and
 * Cancel. The constructors build the dialog but do not show it. Once it is accepted, the caller
 * reads date() or time(), which ask the inner widget directly, so no second copy of the choice has
 * to be kept in step.
 */
#include "ui/common/date_time_pickers.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void addButtons(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // A button text may carry a mnemonic mark, so "&OK" is given to assistive technology as "OK".
    for (QAbstractButton* button : buttons->buttons())
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace

DatePickerDialog::DatePickerDialog(const QDate& current, const QDate& first, const QDate& last,
                                   QWidget* parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this)) {
    setWindowTitle(QStringLiteral("Select date"));
    setAccessibleName(QStringLiteral("Select date"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_calendar->setAccessibleName(QStringLiteral("Calendar"));
    m_calendar->setDateRange(first, last);
    // std::clamp needs first <= last. With a range of 1 to 31 March, a current date of 5 April
    // opens on 31 March.
    m_calendar->setSelectedDate(std::clamp(current, first, last));
    m_calendar->setGridVisible(false);
    layout->addWidget(m_calendar);
    addButtons(this, layout);
    // A double click or Enter on a day accepts at once, without the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePickerDialog::date() const {
    return m_calendar->selectedDate();
}

TimePickerDialog::TimePickerDialog(const QTime& current, QWidget* parent)
    : QDialog(parent)
    , m_edit(new QTimeEdit(current, this)) {
    setWindowTitle(QStringLiteral("Select time"));
    setAccessibleName(QStringLiteral("Select time"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_edit->setAccessibleName(QStringLiteral("Time of day"));
    // The default locale decides whether the field has an AM/PM part.
    m_edit->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    QFont large = m_edit->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    m_edit->setFont(large);
    layout->addWidget(m_edit);
    addButtons(this, layout);
}

QTime TimePickerDialog::time() const {
    return m_edit->time();
}
