#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <string>
#include <vector>

// The file name of every exported entry by its id, for links between entries. A journal holds
// hundreds of thousands of entries, so the names are kept packed: ids that are plain numbers (all
// that this program and the server give) as numbers, names as UTF-8 in one buffer.
class EntryFileIndex {
public:
    // Remembers `fileName` for `id`; the first name given for an id is the one kept.
    void add(const QString& id, const QString& fileName);
    // Call once every name is added, before fileOf.
    void seal();
    std::optional<QString> fileOf(const QString& id) const;

private:
    struct Slot {
        qint64 id;
        quint32 offset;
        quint32 length;
    };
    static std::optional<qint64> numberOf(const QString& id);

    std::vector<Slot> m_numbered;
    std::string m_names;
    QHash<QString, QString> m_otherIds;
};
