#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

// One SQLite value as it comes out of (or goes into) a statement.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// The text form used by text rows: NULL is the empty text, an integer its decimal digits, a real
// its shortest round-tripping decimal form, a blob its bytes read as UTF-8.
QString sqlValueToText(const SqlValue& value);

// A row keyed by column name, in the order of the result columns. A name that occurs twice keeps
// its first position and the later column's value.
class KeyedRow {
public:
    void set(const QString& column, SqlValue value);
    bool contains(const QString& column) const;
    // The value of `column`, or NULL when the row has no such column.
    SqlValue value(const QString& column) const;
    QStringList columns() const;
    qsizetype size() const { return m_cells.size(); }

    bool operator==(const KeyedRow&) const = default;

private:
    QList<std::pair<QString, SqlValue>> m_cells;
};

using TextRow = QStringList;
