/*
 * Reads one server table straight from its SQLite file and maps each row id to the text inside its
 * JSON body. The connection is read-only, so looking cannot change the server's data.
 */
#include "syncfuzz/server_rows_reader.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <stdexcept>

namespace syncfuzz {
namespace {

const char* valueMemberOf(const QString& table) {
    if (table == QLatin1String("JOURNAL_ENTRIES"))
        return "EntryContent";
    if (table == QLatin1String("VIRTUAL_NOTEBOOKS"))
        return "Name";
    return "Title";
}

} // namespace

QMap<QString, QString> serverValues(const QString& databasePath, const QString& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the server's database");
    }
    QMap<QString, QString> values;
    sqlite3_stmt* select = nullptr;
    // A table name cannot be a bound parameter, so it is put into the text.
    const QByteArray sql = QStringLiteral("SELECT ROW_ID, BODY FROM %1").arg(table).toUtf8();
    // If the statement cannot be prepared, the result is an empty map.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) == SQLITE_OK) {
        const char* member = valueMemberOf(table);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            const nlohmann::json row = nlohmann::json::parse(body);
            // A body without the member gives an empty string, so its row is still listed.
            values.insert(QString::fromUtf8(id),
                          QString::fromStdString(row.value(member, std::string())));
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

} // namespace syncfuzz
