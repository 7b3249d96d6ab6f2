#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class Navigator;

// Stands in for the reminders screen until it is built: says what it was opened with and offers
// the way back (with no result, so the home screen refreshes).
class RemindersPlaceholder : public QWidget {
    Q_OBJECT
public:
    RemindersPlaceholder(Navigator& navigator, std::optional<QString> entryId,
                         std::optional<QDate> selectedDay, QWidget* parent = nullptr);
};
