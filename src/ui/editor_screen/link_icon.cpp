#include "ui/editor_screen/link_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

QIcon linkIcon(const QColor& colour) {
    QIcon icon;
    // The glyphs are black on transparent: only their coverage counts, and it takes the colour.
    for (const int size : {16, 24, 32, 48}) {
        QImage glyph(QStringLiteral(":/assets/icon/link_%1.png").arg(size));
        glyph.convertTo(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&glyph);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(glyph.rect(), colour);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(glyph));
    }
    return icon;
}
