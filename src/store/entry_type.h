#pragma once

#include <QString>
#include <optional>

// ENTRY_TYPE: what a journal row is, stored as the integer 0 or 1. A row may carry another
// integer (written by some other client); such a value is kept as it is, so that reading a row and
// writing it back never changes its type.
enum class EntryType : int { Journal = 0, Task = 1 };

// The stored integer of `type`.
int storedEntryType(EntryType type);
// The stored integer read as a type; any integer is kept, also one that names neither type.
EntryType entryTypeFromStored(int stored);

// The home list's filter by entry type.
enum class TypeFilter { All, Journal, Tasks };

// "All", "Journal" or "Tasks": the filter's name as screens pass it around and show it.
QString typeFilterText(TypeFilter filter);
// The filter with that name; none for any other text.
std::optional<TypeFilter> typeFilterFromText(const QString& text);
// The one entry type the filter keeps; none for All.
std::optional<EntryType> entryTypeOf(TypeFilter filter);
// The filter that keeps only `type`; All for a type that is neither journal nor task.
TypeFilter typeFilterFor(EntryType type);
