/*
 * Compares exactly and case-sensitively, so "none" counts as a repeating rule.
 */
#include "store/recurrence_rule.h"

namespace encodings {

bool isRepeatingRule(const QString& rule) {
    return !rule.isEmpty() && rule != QLatin1String("NONE") && rule != QLatin1String("null");
}

} // namespace encodings
