/*
 * Builds a file name from an entry's day and first line and numbers it when it was already given.
 * The result depends on the names taken before, so two EntryFileNames objects agree only when
 * take() gets the same entries in the same order.
 */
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
            // The dash is written only once another letter follows, so "Hello, World!" becomes
            // "hello-world" with no dash at the end.
            if (pendingDash && !slug.isEmpty())
                slug += QLatin1Char('-');
            pendingDash = false;
            slug += c.toLower();
        } else {
            pendingDash = true;
        }
    }
    // A dash and a letter can be added in one turn, taking 39 characters to 41. Cutting back to 40
    // then leaves the dash last, so it goes too.
    while (slug.size() > kSlugLength || slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("entry") : slug;
}

QString EntryFileNames::dayOf(const QString& entryDate) {
    // "2024-03-05T10:00" gives "2024-03-05"; an impossible day such as "2024-02-30" gives
    // "undated".
    const QString day = entryDate.left(10);
    if (QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid())
        return day;
    return QStringLiteral("undated");
}

quint64 EntryFileNames::digestOf(const QString& name) {
    // FNV-1a over the UTF-16 units, then a final mix so that every bit depends on every unit.
    quint64 hash = 14695981039346656037ULL;
    for (const QChar c : name) {
        hash ^= c.unicode();
        hash *= 1099511628211ULL;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    return hash ^ (hash >> 33);
}

QString EntryFileNames::take(const QString& entryDate, const QString& firstLine) {
    const QString stem = dayOf(entryDate) + QLatin1Char('-') + slugOf(firstLine);
    QString name = stem + QStringLiteral(".md");
    // Whole names are tested, so a number is also skipped when another entry's own slug, such as
    // "walk-2", already used it.
    for (int number = 2; isTaken(name); ++number)
        name = stem + QLatin1Char('-') + QString::number(number) + QStringLiteral(".md");
    m_taken.insert(digestOf(name));
    return name;
}
