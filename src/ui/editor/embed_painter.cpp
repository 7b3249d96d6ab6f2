/*
 * Gives embedded objects in a text document a visible form. The document's layout asks the
 * registered handler for a size and later has it draw in the resulting rectangle; both steps take
 * the same label from the object's format, so the text fits its frame.
 */
#include "ui/editor/embed_painter.h"

#include "ui/editor/text_document_bridge.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace {

class EmbedPainter : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QFontMetricsF metrics(format.toCharFormat().font());
        // The extra 12 leaves 6 on either side of the centred label.
        return {metrics.horizontalAdvance(label(format)) + 12, metrics.height()};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        painter->save();
        painter->setPen(Qt::gray);
        painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
        painter->drawText(rect, Qt::AlignCenter, label(format));
        painter->restore();
    }

private:
    // The embed's kind, its first member's name ("image", "video", ...).
    static QString label(const QTextFormat& format) {
        // With exceptions off, malformed JSON gives a discarded value, which is not an object, so
        // it gets the generic label instead of throwing during layout or painting.
        const DeltaJson embed = DeltaJson::parse(
            utf8FromQString(format.stringProperty(text_bridge::EmbedProperty)), nullptr, false);
        if (embed.is_object() && !embed.empty())
            return qStringFromUtf8(embed.begin().key());
        return QStringLiteral("embed");
    }
};

} // namespace

void installEmbedPainter(QTextDocument& document) {
    // As a child of the document, the handler lives as long as the document does.
    auto* painter = new EmbedPainter(&document);
    document.documentLayout()->registerHandler(text_bridge::kEmbedObjectType, painter);
}

#include "embed_painter.moc"
