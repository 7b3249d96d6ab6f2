#include "ui/account_form_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

namespace accountform {
namespace {

// The theme's icon, or the glyph drawn into a small pixmap where the theme has none.
QIcon iconOr(const QString& name, const QString& glyph, QWidget* owner) {
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(owner->palette().color(QPalette::Text));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

QLabel* headerIcon(const QString& glyph, int pointSize, const QColor& colour, QWidget* parent) {
    auto* icon = new QLabel(glyph, parent);
    icon->setTextFormat(Qt::PlainText);
    icon->setAlignment(Qt::AlignCenter);
    QFont font = icon->font();
    font.setPointSize(pointSize);
    icon->setFont(font);
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, colour);
    icon->setPalette(palette);
    return icon;
}

QScrollArea* centredInScroll(QWidget* column, QWidget* parent) {
    column->setMaximumWidth(420);
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->addStretch();
    centring->addWidget(column);
    centring->addStretch();
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    scroll->setAlignment(Qt::AlignCenter);
    return scroll;
}

void releaseFocus(QWidget* screen) {
    if (QWidget* focused = screen->window()->focusWidget())
        focused->clearFocus();
}

QLineEdit* input(const QString& label, const QString& iconName, const QString& fallbackGlyph,
                 QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->addAction(iconOr(iconName, fallbackGlyph, edit), QLineEdit::LeadingPosition);
    return edit;
}

BusyButton::BusyButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent)
    , m_label(label)
    , m_spinner(new QProgressBar(this)) {
    setAccessibleName(label);
    setFixedHeight(50);
    setAutoDefault(false);
    m_spinner->setRange(0, 0); // indeterminate: moves while busy
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(48, 8);
    m_spinner->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

void BusyButton::setBusy(bool busy) {
    setEnabled(!busy);
    setText(busy ? QString() : m_label);
    m_spinner->setVisible(busy);
}

} // namespace accountform
