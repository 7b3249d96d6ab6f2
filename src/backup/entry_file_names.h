#pragma once

#include <QSet>
#include <QString>

// The names of the Markdown files of an export: "YYYY-MM-DD-" and a short slug of the entry's first
// line, ".md"; a name already given gets "-2", "-3" ... before ".md".
class EntryFileNames {
public:
    static constexpr int kSlugLength = 40;

    // The slug of `firstLine`: letters and digits lower-cased, every other run of characters one
    // "-", no "-" at either end, at most kSlugLength characters; "entry" when nothing is left.
    static QString slugOf(const QString& firstLine);
    // The day of a stored ENTRYDATE ("YYYY-MM-DD..."), or "undated" when it does not begin with one.
    static QString dayOf(const QString& entryDate);

    // A name not given before by this object.
    QString take(const QString& entryDate, const QString& firstLine);

private:
    QSet<QString> m_taken;
};
