#include "ui/organisers/drawer_header.h"
#include "ui/theme.h"

#include <QColor>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The contrast ratio of two colours as accessibility guidelines define it (1 to 21).
double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
               0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Both headers stay readable in both themes. The title is large bold text, which needs a ratio of
// at least 3.
TEST(DrawerHeader, itsTextReadsClearlyOnItsBackgroundInBothThemes) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const DrawerHeader::Tone tone : {DrawerHeader::Tone::Primary,
                                              DrawerHeader::Tone::PrimaryContainer}) {
            SCOPED_TRACE(::testing::Message() << "dark " << (mode == ThemeMode::Dark) << ", tone "
                                              << static_cast<int>(tone));
            QWidget window;
            window.setPalette(theme::paletteFor(mode));
            auto* header = new DrawerHeader(tone, QStringLiteral("Jotvale"),
                                            QStringLiteral("Virtual Notebooks"), &window);
            const QPalette colours = header->palette();
            EXPECT_GE(contrastRatio(colours.color(QPalette::WindowText),
                                    colours.color(QPalette::Window)),
                      3.0);
        }
    }
}

} // namespace
