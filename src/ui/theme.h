#pragma once

#include <QColor>
#include <QPalette>

enum class ThemeMode { Light, Dark };

// The program's palettes, generated from one seed colour.
namespace theme {

inline const QColor kSeed = QColor(0x00, 0x96, 0x88); // teal

// A colour of the seed's hue at the given tone (0 black .. 100 white), as tonal palettes do.
QColor tone(const QColor& seed, int toneValue, double chromaScale = 1.0);

QPalette paletteFor(ThemeMode mode, const QColor& seed = kSeed);

// The mode the desktop asks for, judged from the platform's own palette before ours is applied.
ThemeMode systemMode();

// Fusion style with the palette of `mode`.
void apply(ThemeMode mode);

} // namespace theme
