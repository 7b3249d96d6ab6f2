#include "ui/account_form_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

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
