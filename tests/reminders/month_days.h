#pragma once

#include <QDate>
#include <QList>
#include <functional>

// The days of one month for which `test` holds; tables of rule cases compare these lists.
inline QList<int> daysWhere(int year, int month, const std::function<bool(const QDate&)>& test) {
    QList<int> days;
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        if (test(QDate(year, month, day)))
            days.append(day);
    }
    return days;
}

inline QList<int> allDaysOf(int year, int month) {
    return daysWhere(year, month, [](const QDate&) { return true; });
}
