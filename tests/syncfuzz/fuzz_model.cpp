/*
 * Records what each device was told to save, so the rows found later can be checked against it.
 * Saved texts form chains from a marker to the one it replaced, which lostTexts follows. Saves and
 * sync starts draw numbers from one counter, m_order, which shows which saves a sync could carry.
 */
#include "syncfuzz/fuzz_model.h"

#include <QRegularExpression>

namespace syncfuzz {

// Returns the first marker, such as mk2x17k, or an empty string when there is none.
QString markerIn(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("mk\\d+x\\d+k"));
    return marker.match(text).captured(0);
}

QStringList markersIn(const QStringList& texts) {
    QStringList markers;
    for (const QString& text : texts)
        if (const QString marker = markerIn(text); !marker.isEmpty())
            markers.append(marker);
    return markers;
}

void FuzzModel::textSaved(const QString& marker, const QString& parent) {
    m_saved.append({marker, parent});
}

QStringList FuzzModel::lostTexts(const QSet<QString>& present) const {
    // A text saved over another comes later in the list, so one pass from the end settles every
    // text's descendants before the text itself.
    QSet<QString> accounted;
    // If B was saved over A and only B is present, B is accounted for first and then covers A.
    for (qsizetype i = m_saved.size() - 1; i >= 0; --i) {
        const Saved& saved = m_saved[i];
        if (present.contains(saved.marker))
            accounted.insert(saved.marker);
        if (accounted.contains(saved.marker) && !saved.parent.isEmpty())
            accounted.insert(saved.parent);
    }
    QStringList lost;
    for (const Saved& saved : m_saved)
        if (!accounted.contains(saved.marker))
            lost.append(saved.marker);
    return lost;
}

void FuzzModel::valueGiven(const QString& kind, const QString& id, const QString& marker) {
    m_given[kind][id].insert(marker);
}

bool FuzzModel::wasGiven(const QString& kind, const QString& id, const QString& marker) const {
    return m_given.value(kind).value(id).contains(marker);
}

QStringList FuzzModel::idsOf(const QString& kind) const {
    QStringList ids = m_given.value(kind).keys();
    ids.sort();
    return ids;
}

void FuzzModel::pendingSave(int device, const QString& entryId, const QString& marker) {
    m_pending[device].append({entryId, marker, ++m_order});
}

void FuzzModel::syncBegan(int device) {
    m_syncStart[device] = ++m_order;
}

void FuzzModel::syncCompleted(int device) {
    const qint64 start = m_syncStart.value(device);
    QList<Pending>& pending = m_pending[device];
    // With a save at 1, a sync start at 2 and a save at 3, completion drops 1 and keeps 3. Without
    // a recorded start the limit is 0 and nothing is dropped.
    pending.removeIf([start](const Pending& p) { return p.order < start; });
}

QMap<QString, QString> FuzzModel::pendingOf(int device) const {
    QMap<QString, QString> latest;
    // Saves are in order, so a later one replaces an earlier one for the same entry.
    for (const Pending& p : m_pending.value(device))
        latest[p.entryId] = p.marker;
    return latest;
}

} // namespace syncfuzz
