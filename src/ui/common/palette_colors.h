#pragma once

#include <QColor>
#include <QPalette>

// Colours every screen shares, for the light or the dark palette in use.
namespace palettecolors {

inline bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

// Destructive buttons and error text.
inline QColor error(const QPalette& palette) {
    return isDark(palette) ? QColor(0xF2, 0xB8, 0xB5) : QColor(0xB3, 0x26, 0x1E);
}

} // namespace palettecolors
