#pragma once

#include <QColor>
#include <QPalette>

// The champion card's amber gradient and its text, the same in both themes.
inline const QColor kAmberLight = QColor(0xFF, 0xE0, 0x82);
inline const QColor kAmberDeep = QColor(0xFF, 0xA0, 0x00);
inline const QColor kChampionText = QColor(0x3E, 0x27, 0x23);
// The title bar during a challenge: white on deep purple.
inline const QColor kDeepPurple = QColor(0x4A, 0x14, 0x8C);

// The trivia screen's named colours for the light or the dark palette in use.
struct TriviaColors {
    bool dark = false;
    QColor text;
    QColor right;      // green: right answers, "Correct"
    QColor wrong;      // red: wrong answers, "Incorrect"
    QColor blue;       // "Win Rate"
    QColor purple;     // the challenge button
    QColor grey;       // the completed challenge button
    QColor dimmedFill; // options that are not the right one, after the answer
    QColor dimmedText;

    static TriviaColors from(const QPalette& palette) {
        TriviaColors c;
        c.dark = palette.color(QPalette::Window).lightness() < 128;
        c.text = palette.color(QPalette::WindowText);
        c.right = c.dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
        c.wrong = c.dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
        c.blue = c.dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x15, 0x65, 0xC0);
        c.purple = c.dark ? QColor(0xCE, 0x93, 0xD8) : QColor(0x7B, 0x1F, 0xA2);
        c.grey = QColor(0x9E, 0x9E, 0x9E);
        c.dimmedFill = c.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
        c.dimmedText = c.dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0x75, 0x75, 0x75);
        return c;
    }
};
