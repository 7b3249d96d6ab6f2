/*
 * Builds a bare centred page with a title, a line saying what it was opened for, and a Back button
 * that pops the navigator with no result.
 */
#include "ui/home/reminders_placeholder.h"

#include "ui/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RemindersPlaceholder::RemindersPlaceholder(Navigator& navigator, std::optional<QString> entryId,
                                           std::optional<QDate> selectedDay, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PromptSettingsScreen"));
    setAccessibleName(QStringLiteral("Reminders"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Reminders"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QString detail = QStringLiteral("The reminders screen comes in a later version.");
    // A non-empty id wins over a day, and an empty id counts as none: id "" with 5 March 2024 adds
    // "Opened for 2024-03-05.", while id "7" with the same day mentions just notification 7. With
    // neither, the first sentence stands alone.
    if (entryId && !entryId->isEmpty())
        detail += QStringLiteral("\nOpened for notification %1.").arg(*entryId);
    else if (selectedDay)
        detail += QStringLiteral("\nOpened for %1.").arg(selectedDay->toString(Qt::ISODate));
    auto* text = new QLabel(detail, this);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(back, 0, Qt::AlignCenter);
    layout->addStretch();
    // The lambda holds the navigator by reference, so the navigator must outlive this page.
    connect(back, &QPushButton::clicked, this, [&navigator] { navigator.pop(); });
}
