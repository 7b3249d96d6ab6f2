/*
 * Hashes by xor, then multiplication, wrapping modulo 2^32; empty text yields the starting value.
 */
#include "store/fnv1a.h"

#include <QByteArray>

namespace encodings {

quint32 fnv1a32(const QString& text) {
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast stops bytes above 127 from being sign-extended.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace encodings
