#pragma once

#include <QColor>
#include <QPalette>

// The named colours of the home screen, for the light or the dark palette in use.
struct HomeColors {
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor text;
    QColor mutedText;
    QColor cardBackground;
    QColor cardBorder;
    QColor orange;
    QColor redAccent;
    QColor error;
    QColor grey;
    QColor green;
    QColor purple;

    static HomeColors from(const QPalette& palette);
};
