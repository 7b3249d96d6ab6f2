/*
 * Shows one selectable, word-wrapped message that is composed once in the constructor and kept, so
 * the label and message() give the same text.
 */
#include "ui/fallback_screen.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

FallbackScreen::FallbackScreen(const QString& crashReportPath, QWidget* parent)
    : QWidget(parent)
    , m_message(messageFor(crashReportPath)) {
    setWindowTitle(QStringLiteral("Jotvale"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(m_message, this);
    label->setObjectName(QStringLiteral("fatalErrorText"));
    // Keeps characters such as "<" in the path from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    resize(640, 240);
}

QString FallbackScreen::messageFor(const QString& crashReportPath) {
    // On Windows "C:/logs/a.txt" is shown as "C:\logs\a.txt".
    return QStringLiteral("Fatal Error. Check ") + QDir::toNativeSeparators(crashReportPath);
}
