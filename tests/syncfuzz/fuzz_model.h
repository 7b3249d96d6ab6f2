#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace syncfuzz {

// Every text the fuzzer saves carries one marker of its own ("mk<device>x<number>k"), so a text
// can be found again wherever sync has put it.
QString markerIn(const QString& text);
QStringList markersIn(const QStringList& texts);

// What the devices were told to do, as far as the invariants need it.
class FuzzModel {
public:
    // An entry text saved over `parent` (the marker the entry held on that device, or empty for a
    // new entry).
    void textSaved(const QString& marker, const QString& parent);
    // A completed repeating task whose next occurrence carries the same text.
    void taskCompleted(const QString& marker) { ++m_completions[marker]; }
    int completionsOf(const QString& marker) const { return m_completions.value(marker); }

    // The saved texts that reached no row: neither they nor any text saved over them (on a
    // device that held them) is among `present`.
    QStringList lostTexts(const QSet<QString>& present) const;

    // Values given to a reminder, link or notebook id.
    void valueGiven(const QString& kind, const QString& id, const QString& marker);
    bool wasGiven(const QString& kind, const QString& id, const QString& marker) const;
    QStringList idsOf(const QString& kind) const;

    // Entry texts saved on one device and not yet carried by a completed sync that began after the
    // save: the row must hold the text and be dirty.
    void pendingSave(int device, const QString& entryId, const QString& marker);
    // A sync of `device` began: the saves so far are the ones it can carry.
    void syncBegan(int device);
    void syncCompleted(int device);
    QMap<QString, QString> pendingOf(int device) const;

private:
    struct Saved {
        QString marker;
        QString parent;
    };
    struct Pending {
        QString entryId;
        QString marker;
        qint64 order;
    };
    QList<Saved> m_saved;
    QHash<QString, int> m_completions;
    QMap<QString, QMap<QString, QSet<QString>>> m_given; // kind -> id -> markers
    QHash<int, QList<Pending>> m_pending;
    QHash<int, qint64> m_syncStart;
    qint64 m_order = 0;
};

} // namespace syncfuzz
