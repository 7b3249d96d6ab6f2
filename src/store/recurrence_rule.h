#pragma once

#include <QString>

namespace encodings {

// RECURRENCE_RULE: "NONE", the empty text and "null" (and NULL, read as the empty text) mean the
// task does not repeat; any other text is a rule.
bool isRepeatingRule(const QString& rule);

// The condition by which statements keep the rows whose RECURRENCE_RULE repeats. It agrees with
// isRepeatingRule() except on the empty text, which it counts as repeating.
inline const QString kRepeatingRuleSql = QStringLiteral(
    "RECURRENCE_RULE IS NOT NULL AND RECURRENCE_RULE != 'NONE' AND RECURRENCE_RULE != 'null'");

} // namespace encodings
