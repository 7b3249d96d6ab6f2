#pragma once

#include "ui/theme.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Saves `window` as <name>-light.png and <name>-dark.png in `folder`. A dialog open over it (it is
// a window of its own) is drawn where it would float, over a dimmed window.
inline void saveInBothThemes(QWidget& window, const QString& folder, const QString& name,
                             const std::function<QWidget*()>& openDialog) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        theme::apply(mode);
        window.setPalette(theme::paletteFor(mode));
        QTest::qWait(300);
        QPixmap shot = window.grab();
        if (QWidget* dialog = openDialog()) {
            dialog->setPalette(theme::paletteFor(mode));
            QTest::qWait(100);
            const QPixmap box = dialog->grab();
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
            painter.drawPixmap((shot.width() - box.width()) / 2,
                               (shot.height() - box.height()) / 2, box);
        }
        const QString file =
            name + (mode == ThemeMode::Light ? QStringLiteral("-light.png") : "-dark.png");
        EXPECT_TRUE(shot.save(QDir(folder).filePath(file)));
    }
}
