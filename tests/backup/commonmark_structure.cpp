/*
 * Pipes Markdown through the cmark program and turns its XML output into one short line that tests
 * can compare. The reader walks the XML once and keeps a stack of open elements; a finished
 * element is rendered and handed to its parent as a child string. The result is the children of
 * the root element, without the root's own name.
 */
#include "commonmark_structure.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

struct Node {
    QString text; // for a text leaf: its content, already quoted
    QStringList children;
};

// The reader must still stand on the start tag, since the attributes are gone once it moves on.
// Other attributes are dropped, so the level of a heading does not show.
QString nameWithDetail(const QXmlStreamReader& xml) {
    const QString name = xml.name().toString();
    const QXmlStreamAttributes attributes = xml.attributes();
    if (name == QStringLiteral("list"))
        return name + QLatin1Char('[') + attributes.value(QStringLiteral("type")).toString() +
               QLatin1Char(']');
    if (name == QStringLiteral("link"))
        return name + QLatin1Char('[') +
               attributes.value(QStringLiteral("destination")).toString() + QLatin1Char(']');
    return name;
}

// `lastWasText` belongs to the same list as `children` and starts out false, which keeps last()
// from being called on an empty list.
void appendChild(QStringList& children, const QString& child, bool isText, bool& lastWasText) {
    if (isText && lastWasText) {
        // merge with the text before: "a""b" -> "ab"
        children.last().chop(1);
        children.last() += child.mid(1);
    } else {
        children.append(child);
    }
    lastWasText = isText;
}

} // namespace

std::optional<QString> commonMarkStructure(const QString& markdown) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("cmark"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess cmark;
    cmark.start(program, {QStringLiteral("--to"), QStringLiteral("xml")});
    cmark.write(markdown.toUtf8());
    // cmark reads its input to the end, so without this it would wait for more until the timeout
    // ran out.
    cmark.closeWriteChannel();
    cmark.waitForFinished(10000);
    QXmlStreamReader xml(cmark.readAllStandardOutput());

    // A stack of open elements, each with its rendered children.
    struct Open {
        QString name;
        QStringList children;
        bool lastWasText = false;
    };
    QList<Open> stack;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (name == QStringLiteral("text") || name == QStringLiteral("html_inline") ||
                name == QStringLiteral("code")) {
                // This reads past the end tag, so such a leaf is not pushed on the stack and the
                // end branch below does not see it.
                const QString content = xml.readElementText();
                Open& parent = stack.last();
                if (name == QStringLiteral("text"))
                    appendChild(parent.children, QLatin1Char('"') + content + QLatin1Char('"'),
                                true, parent.lastWasText);
                else
                    appendChild(parent.children, name + QLatin1Char('(') + content +
                                QLatin1Char(')'), false, parent.lastWasText);
                continue;
            }
            stack.append(Open{nameWithDetail(xml), {}, false});
        } else if (xml.isEndElement()) {
            const Open closed = stack.takeLast();
            const QString rendered = closed.children.isEmpty()
                                         ? closed.name
                                         : closed.name + QLatin1Char('(') +
                                               closed.children.join(QLatin1Char(' ')) +
                                               QLatin1Char(')');
            if (stack.isEmpty())
                return closed.children.join(QLatin1Char(' '));
            appendChild(stack.last().children, rendered, false, stack.last().lastWasText);
        }
    }
    // Reached when the output is empty or malformed, for instance after a failed start. A text is
    // returned and not nullopt, because nullopt makes the caller skip its check.
    return QStringLiteral("<cmark gave no document: %1>").arg(xml.errorString());
}
