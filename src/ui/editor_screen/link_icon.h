#pragma once

#include <QColor>
#include <QIcon>

// The link button's chain-link glyph, bundled with the program in several sizes (so it never
// depends on the desktop's icon theme), drawn in `colour`.
QIcon linkIcon(const QColor& colour);
