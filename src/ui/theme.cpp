/*
 * Builds a light or dark palette by varying the lightness and saturation of one seed colour, so
 * that a new seed recolours nearly the whole program. paletteFor takes its shades from tone, and
 * apply installs the result over the Fusion style. systemMode looks at the application's current
 * palette, so once apply has run it would only report the mode already chosen.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace theme {

// Keeps the seed's hue, scales its saturation and replaces its lightness. The default teal is
// fully saturated, so tone(kSeed, 98, 0.08) has saturation 0.08 and lightness 0.98: nearly white
// with a hint of teal.
QColor tone(const QColor& seed, int toneValue, double chromaScale) {
    const float hue = seed.hslHueF();
    const float saturation =
        static_cast<float>(qBound(0.0, seed.hslSaturationF() * chromaScale, 1.0));
    // A grey seed reports its hue as -1, which is no valid hue here, so 0 stands in; without
    // saturation the hue makes no difference.
    return QColor::fromHslF(hue < 0 ? 0 : hue, saturation, qBound(0, toneValue, 100) / 100.0f);
}

QPalette paletteFor(ThemeMode mode, const QColor& seed) {
    const bool dark = mode == ThemeMode::Dark;
    // Neutral surfaces carry a trace of the seed; accents use it at full strength.
    const QColor primary = tone(seed, dark ? 70 : 30);
    const QColor onPrimary = tone(seed, dark ? 12 : 100);
    const QColor surface = tone(seed, dark ? 9 : 98, 0.08);
    const QColor surfaceContainer = tone(seed, dark ? 14 : 94, 0.10);
    const QColor onSurface = tone(seed, dark ? 90 : 10, 0.06);
    const QColor muted = tone(seed, dark ? 60 : 45, 0.10);

    QPalette palette;
    palette.setColor(QPalette::Window, surface);
    palette.setColor(QPalette::WindowText, onSurface);
    palette.setColor(QPalette::Base, dark ? tone(seed, 12, 0.08) : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, surfaceContainer);
    palette.setColor(QPalette::Text, onSurface);
    palette.setColor(QPalette::Button, surfaceContainer);
    palette.setColor(QPalette::ButtonText, onSurface);
    palette.setColor(QPalette::BrightText,
                     dark ? QColor(0xFF, 0xB4, 0xAB) : QColor(0xBA, 0x1A, 0x1A));
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::LinkVisited, tone(seed, dark ? 60 : 25));
    palette.setColor(QPalette::ToolTipBase, onSurface);
    palette.setColor(QPalette::ToolTipText, surface);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Light, tone(seed, dark ? 30 : 100, 0.1));
    palette.setColor(QPalette::Midlight, tone(seed, dark ? 24 : 90, 0.1));
    palette.setColor(QPalette::Mid, tone(seed, dark ? 30 : 75, 0.1));
    palette.setColor(QPalette::Dark, tone(seed, dark ? 5 : 50, 0.1));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

ThemeMode systemMode() {
    const QPalette platform = QApplication::style()->standardPalette();
    const QPalette current = QGuiApplication::palette();
    const QColor window = current.color(QPalette::Window).isValid()
                              ? current.color(QPalette::Window)
                              : platform.color(QPalette::Window);
    return window.lightness() < 128 ? ThemeMode::Dark : ThemeMode::Light;
}

void apply(ThemeMode mode) {
    // QApplication takes ownership of the style. The palette follows it, so that ours is the last
    // one set.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(paletteFor(mode));
}

} // namespace theme
