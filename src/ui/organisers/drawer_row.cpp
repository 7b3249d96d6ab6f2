/*
 * Builds one drawer row from real widgets: a flat button with the icon and text lines inside it,
 * and a separate delete button beside it. The icon and the text let mouse events pass through, so
 * a click on them lands on the flat button. Both buttons' clicks leave the row as its own signals.
 */
#include "ui/organisers/drawer_row.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

ElidedLabel::ElidedLabel(QString text, QWidget* parent)
    : QLabel(parent)
    , m_fullText(std::move(text)) {
    setTextFormat(Qt::PlainText);
    // An ignored horizontal hint keeps the text set by elide() from influencing the width the
    // layout gives, which in turn decides where the text is cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elide();
}

// Zero width lets the row shrink below the length of its text; the height stays that of a normal
// label.
QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

// Cuts from m_fullText each time, not from the text on show, so widening the label brings back
// words cut earlier. A line break becomes a space: "a\nb" is shown as "a b".
void ElidedLabel::elide() {
    QString oneLine = m_fullText;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(fontMetrics().elidedText(oneLine, Qt::ElideRight, std::max(0, width())));
}

namespace {

QLabel* iconLabel(icons::Glyph glyph, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto paint = [label, glyph] {
        const int side = 22;
        // The image is made in device pixels and then marked with the ratio: at 1.5 it is 33
        // pixels wide and still takes 22 in the layout.
        QPixmap pixmap = QPixmap::fromImage(icons::image(
            glyph, label->palette().color(QPalette::Highlight),
            qRound(side * label->devicePixelRatioF())));
        pixmap.setDevicePixelRatio(label->devicePixelRatioF());
        label->setPixmap(pixmap);
    };
    icons::followPalette(label, paint);
    return label;
}

} // namespace

DrawerRow::DrawerRow(Content content, QWidget* parent)
    : QWidget(parent) {
    m_main = new QPushButton(this);
    m_main->setFlat(true);
    m_main->setAccessibleName(content.accessibleName);
    m_main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* mainLayout = new QHBoxLayout(m_main);
    mainLayout->setContentsMargins(12, 6, 6, 6);
    mainLayout->setSpacing(12);
    QLabel* icon = iconLabel(content.glyph, m_main);
    icon->setAccessibleName(content.iconName);
    mainLayout->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_title = new QLabel(content.title, m_main);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(m_title);
    // An empty but present subtitle still gets its line; with none, m_subtitle stays null.
    if (content.subtitle) {
        m_subtitle = new ElidedLabel(*content.subtitle, m_main);
        m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subtitle->setForegroundRole(QPalette::PlaceholderText);
        QFont small = m_subtitle->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        m_subtitle->setFont(small);
        lines->addWidget(m_subtitle);
    }
    mainLayout->addLayout(lines, 1);
    // A push button's size hint comes from its own text and icon, not from a layout inside it, so
    // without this minimum the fixed height policy would squeeze the lines.
    m_main->setMinimumHeight(mainLayout->sizeHint().height());

    m_delete = new QToolButton(this);
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Delete"));
    m_delete->setAccessibleName(content.deleteName);
    m_delete->setIconSize(QSize(18, 18));
    icons::followPalette(m_delete, [button = m_delete] {
        button->setIcon(icons::icon(icons::Glyph::Bin, button->palette().color(QPalette::WindowText)));
    });
    if (content.deleteOpacity < 1.0) {
        auto* fade = new QGraphicsOpacityEffect(m_delete);
        fade->setOpacity(content.deleteOpacity);
        m_delete->setGraphicsEffect(fade);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(0);
    layout->addWidget(m_main, 1);
    layout->addWidget(m_delete);
    connect(m_main, &QPushButton::clicked, this, &DrawerRow::pressed);
    connect(m_delete, &QToolButton::clicked, this, &DrawerRow::deletePressed);
}
