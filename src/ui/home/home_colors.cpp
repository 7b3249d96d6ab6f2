/*
 * Derives the home screen's colours from one palette: some are taken as they are, some are blended
 * or made translucent, and others are fixed, several with a separate value for a dark palette.
 */
#include "ui/home/home_colors.h"

#include "ui/common/palette_colors.h"

namespace {

// `top` at `strength` (0..1) painted over the opaque `bottom`, as one opaque colour.
QColor over(const QColor& top, float strength, const QColor& bottom) {
    // At strength 0.12 a channel of 1 over 0 gives 0.12, and 0 over 1 gives 0.88. The alpha of
    // both colours is ignored.
    auto mix = [strength](float a, float b) { return a * strength + b * (1 - strength); };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
                            mix(top.blueF(), bottom.blueF()));
}

} // namespace

HomeColors HomeColors::from(const QPalette& palette) {
    HomeColors colors;
    colors.dark = palettecolors::isDark(palette);
    colors.primary = palette.color(QPalette::Highlight);
    colors.onPrimary = palette.color(QPalette::HighlightedText);
    colors.text = palette.color(QPalette::WindowText);
    colors.mutedText = colors.text;
    colors.mutedText.setAlphaF(0.65f);
    colors.cardBackground = palette.color(QPalette::Base);
    colors.cardBorder = palette.color(QPalette::Mid);
    // Both blends read cardBackground, so it has to be set first; being opaque, they look the same
    // whatever lies behind them.
    colors.cardOutline = over(colors.cardBorder, 0.5f, colors.cardBackground);
    colors.chipFill = over(colors.primary, 0.12f, colors.cardBackground);
    colors.orange = colors.dark ? QColor(0xFF, 0xA7, 0x26) : QColor(0xFB, 0x8C, 0x00);
    colors.redAccent = colors.dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xFF, 0x52, 0x52);
    colors.error = palettecolors::error(palette);
    colors.grey = colors.dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
    colors.green = QColor(0x43, 0xA0, 0x47);
    colors.purple = QColor(0x8E, 0x24, 0xAA);
    return colors;
}
