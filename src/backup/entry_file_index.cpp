/*
 * Maps entry ids to exported file names by filling a packed list, sorting it once and then
 * searching it by halves. Numeric ids become slots that point into one shared text buffer, and
 * other ids go to an ordinary hash. Names are added first, then seal() is called, and only then
 * does fileOf() give right answers.
 */
#include "backup/entry_file_index.h"

#include <algorithm>

// At most 18 digits are taken, so the largest value, 999999999999999999, fits in a qint64 without
// an overflow check. "42" becomes 4, then 4 * 10 + 2 = 42, while "007" or "-5" gives nothing and
// is stored as text, so "007" and "7" stay different ids.
std::optional<qint64> EntryFileIndex::numberOf(const QString& id) {
    // Only the canonical form ("0", or digits without a leading zero) maps back to the same text.
    if (id.isEmpty() || id.size() > 18 || (id.size() > 1 && id.front() == QLatin1Char('0')))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

void EntryFileIndex::add(const QString& id, const QString& fileName) {
    if (const std::optional<qint64> number = numberOf(id)) {
        const QByteArray name = fileName.toUtf8();
        // The slot holds an offset and not a pointer, so it stays right when the buffer grows and
        // moves.
        m_numbered.push_back(Slot{*number, static_cast<quint32>(m_names.size()),
                                  static_cast<quint32>(name.size())});
        m_names.append(name.constData(), static_cast<std::size_t>(name.size()));
        return;
    }
    // QHash::insert would replace an earlier name, so the check keeps the first.
    if (!m_otherIds.contains(id))
        m_otherIds.insert(id, fileName);
}

void EntryFileIndex::seal() {
    // Stable, so that of several slots for one id the first added comes first.
    std::stable_sort(m_numbered.begin(), m_numbered.end(),
                     [](const Slot& a, const Slot& b) { return a.id < b.id; });
    m_numbered.shrink_to_fit();
    m_names.shrink_to_fit();
}

std::optional<QString> EntryFileIndex::fileOf(const QString& id) const {
    if (const std::optional<qint64> number = numberOf(id)) {
        // Finds the first slot not below the wanted id, which for repeated ids is the one added
        // first.
        const auto found = std::lower_bound(
            m_numbered.cbegin(), m_numbered.cend(), *number,
            [](const Slot& slot, qint64 wanted) { return slot.id < wanted; });
        if (found == m_numbered.cend() || found->id != *number)
            return std::nullopt;
        return QString::fromUtf8(m_names.data() + found->offset,
                                 static_cast<qsizetype>(found->length));
    }
    const auto found = m_otherIds.constFind(id);
    return found == m_otherIds.cend() ? std::nullopt : std::optional<QString>(*found);
}
