/*
 * Fixes which tables a backup holds, with their key columns, and how a stored value becomes JSON.
 */
#include "backup/backup_format.h"

#include "content/rich_document.h"

namespace backupformat {

const QList<TableKey>& tables() {
    static const QList<TableKey> all{
        {QStringLiteral("JOURNAL_ENTRIES"), QStringLiteral("ENTRYID")},
        {QStringLiteral("USER_REMINDERS"), QStringLiteral("REMINDERID")},
        {QStringLiteral("USER_URLS"), QStringLiteral("URL_ID")},
        {QStringLiteral("VIRTUAL_NOTEBOOKS"), QStringLiteral("NOTEBOOK_ID")},
    };
    return all;
}

QString keyColumnOf(const QString& table) {
    for (const TableKey& key : tables()) {
        if (key.table == table)
            return key.keyColumn;
    }
    // The comparison is exact: "journal_entries" in small letters also ends here.
    return QString();
}

nlohmann::json toJson(const SqlValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* text = std::get_if<QString>(&value))
        return utf8FromQString(*text);
    if (const auto* blob = std::get_if<QByteArray>(&value)) {
        const QByteArray encoded = blob->toBase64();
        // The object form keeps a blob apart from a text that happens to look like Base64: the
        // bytes 01 02 03 become {"blob": "AQID"}.
        return nlohmann::json{{"blob", std::string(encoded.constData(), encoded.size())}};
    }
    // Reached when the value holds none of the four types above, which is how NULL arrives.
    return nullptr;
}

} // namespace backupformat
