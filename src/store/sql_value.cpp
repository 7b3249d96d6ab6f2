/*
 * Turns single SQLite values into text and keeps a row as a list of name and value pairs, searched
 * from the front, so columns keep their order and a lookup takes longer the more there are.
 */
#include "store/sql_value.h"

#include <QLocale>

QString sqlValueToText(const SqlValue& value) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 number) const { return QString::number(number); }
        // The shortest form drops a fraction of zero: 2.0 becomes "2", the same text as the
        // integer 2.
        QString operator()(double number) const {
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
        QString operator()(const QString& text) const { return text; }
        QString operator()(const QByteArray& bytes) const { return QString::fromUtf8(bytes); }
    };
    return std::visit(Visitor{}, value);
}

void KeyedRow::set(const QString& column, SqlValue value) {
    for (auto& cell : m_cells) {
        if (cell.first == column) {
            cell.second = std::move(value);
            return;
        }
    }
    m_cells.append({column, std::move(value)});
}

bool KeyedRow::contains(const QString& column) const {
    for (const auto& cell : m_cells)
        if (cell.first == column)
            return true;
    return false;
}

SqlValue KeyedRow::value(const QString& column) const {
    for (const auto& cell : m_cells)
        if (cell.first == column)
            return cell.second;
    // A missing column and a stored NULL look alike here; contains() tells them apart.
    return {};
}

QStringList KeyedRow::columns() const {
    QStringList names;
    names.reserve(m_cells.size());
    for (const auto& cell : m_cells)
        names.append(cell.first);
    return names;
}
