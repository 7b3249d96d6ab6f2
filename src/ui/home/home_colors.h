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
    // The card's outline at rest: the border at half strength over the card, as one opaque colour.
    // The list's background is the card's, so it looks the same as the border drawn half
    // transparent, and an opaque outline is drawn by the painting thread alone: Qt hands
    // translucent shapes of many lines to its thread pool and waits for them.
    QColor cardOutline;
    // The fill of the "Sent to" chip: the primary colour at 12 % over the card, opaque likewise.
    QColor chipFill;
    QColor orange;
    QColor redAccent;
    QColor error;
    QColor grey;
    QColor green;
    QColor purple;

    static HomeColors from(const QPalette& palette);
};
