#pragma once

#include <QMap>
#include <QString>

namespace syncfuzz {

// The rows the server keeps in `table` (every user's), read straight from its database file:
// row id -> the member that carries the fuzzer's marker (an entry's content, a reminder's or
// link's title, a notebook's name).
QMap<QString, QString> serverValues(const QString& databasePath, const QString& table);

} // namespace syncfuzz
