#pragma once

#include <QString>

namespace encodings {

// The 32-bit FNV-1a hash of `text`'s UTF-8 bytes: the same on every run and every device, so
// that ids made from it stay stable.
quint32 fnv1a32(const QString& text);

} // namespace encodings
