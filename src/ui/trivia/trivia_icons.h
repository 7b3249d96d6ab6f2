#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The trivia screen's line icons, drawn by the program itself so that they look the same on every
// desktop, whatever icon theme or fonts it has.
namespace triviaicons {

enum class Glyph { Trophy, Flag, Timer, Check, ArrowForward, ArrowBack };

// The glyph in `color`, `size` pixels square (drawn for the screen's pixel ratio).
QPixmap pixmap(Glyph glyph, const QColor& color, int size = 20);
QIcon icon(Glyph glyph, const QColor& color, int size = 20);

} // namespace triviaicons
