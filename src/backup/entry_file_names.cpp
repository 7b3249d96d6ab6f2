#include "backup/entry_file_names.h"

#include <QDate>

QString EntryFileNames::slugOf(const QString& firstLine) {
    QString slug;
    bool pendingDash = false;
    for (const QChar c : firstLine) {
        if (slug.size() >= kSlugLength)
            break;
        // Surrogate pairs and marks count as separators: a name is safe on every file system.
        if (c.isLetterOrNumber() && !c.isSurrogate()) {
            if (pendingDash && !slug.isEmpty())
                slug += QLatin1Char('-');
            pendingDash = false;
            slug += c.toLower();
        } else {
            pendingDash = true;
        }
    }
    while (slug.size() > kSlugLength || slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("entry") : slug;
}

QString EntryFileNames::dayOf(const QString& entryDate) {
    const QString day = entryDate.left(10);
    if (QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid())
        return day;
    return QStringLiteral("undated");
}

QString EntryFileNames::take(const QString& entryDate, const QString& firstLine) {
    const QString stem = dayOf(entryDate) + QLatin1Char('-') + slugOf(firstLine);
    QString name = stem + QStringLiteral(".md");
    for (int number = 2; m_taken.contains(name); ++number)
        name = stem + QLatin1Char('-') + QString::number(number) + QStringLiteral(".md");
    m_taken.insert(name);
    return name;
}
