/*
 * Maps entry types to stored integers and list filters to names and types. The switches have no
 * default label, and what they don't match falls through to the return below them.
 */
#include "store/entry_type.h"

int storedEntryType(EntryType type) {
    return static_cast<int>(type);
}

EntryType entryTypeFromStored(int stored) {
    // The enum's underlying type is fixed as int, so a stored 7 is a valid value and comes back as
    // 7.
    return static_cast<EntryType>(stored);
}

QString typeFilterText(TypeFilter filter) {
    switch (filter) {
    case TypeFilter::Journal:
        return QStringLiteral("Journal");
    case TypeFilter::Tasks:
        return QStringLiteral("Tasks");
    case TypeFilter::All:
        break;
    }
    return QStringLiteral("All");
}

std::optional<TypeFilter> typeFilterFromText(const QString& text) {
    // Compares with typeFilterText itself, so both directions share one spelling; the match is
    // case-sensitive, and "tasks" gives none.
    for (const TypeFilter filter : {TypeFilter::All, TypeFilter::Journal, TypeFilter::Tasks}) {
        if (text == typeFilterText(filter))
            return filter;
    }
    return std::nullopt;
}

std::optional<EntryType> entryTypeOf(TypeFilter filter) {
    switch (filter) {
    case TypeFilter::Journal:
        return EntryType::Journal;
    case TypeFilter::Tasks:
        return EntryType::Task;
    case TypeFilter::All:
        break;
    }
    return std::nullopt;
}

TypeFilter typeFilterFor(EntryType type) {
    switch (type) {
    case EntryType::Journal:
        return TypeFilter::Journal;
    case EntryType::Task:
        return TypeFilter::Tasks;
    }
    return TypeFilter::All;
}
