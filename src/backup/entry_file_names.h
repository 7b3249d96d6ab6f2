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
    // Names given are remembered by a 64-bit digest, which keeps the memory small for a large
    // journal. Two names with the same digest are unlikely; should it happen, the second only gets
    // a number it did not need: a name is never given twice.
    static quint64 digestOf(const QString& name);
    bool isTaken(const QString& name) const { return m_taken.contains(digestOf(name)); }

    QSet<quint64> m_taken;
};
