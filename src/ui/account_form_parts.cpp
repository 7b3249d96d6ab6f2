/*
 * Builds the widgets of an account form: icon header, inputs, busy button and the scroll area that
 * centres the finished column. Colours are read from the palette when an icon is drawn, not
 * stored. The functions hold no state; what they create belongs to the Qt parent passed in, and
 * only BusyButton changes its look later, through setBusy().
 */
#include "ui/account_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QScrollArea>

namespace accountform {

namespace {
// The form's width on any window wide enough: a compact column, with the margins taking the rest.
constexpr int kColumnWidth = 400;
constexpr int kLeadingIconSide = 20;

// A line edit with its icon painted at the leading edge, inside the text margin.
class LeadingIconEdit : public QLineEdit {
public:
    LeadingIconEdit(icons::Glyph glyph, QWidget* parent)
        : QLineEdit(parent)
        , m_glyph(glyph) {
        // The icon covers x = 8 to 28, so a margin of 20 + 8 = 28 keeps typed text clear of it.
        setTextMargins(kLeadingIconSide + 8, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints first; its background would otherwise cover the icon.
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        const QIcon icon = icons::icon(m_glyph, palette().color(QPalette::PlaceholderText));
        const QRect place(8, (height() - kLeadingIconSide) / 2, kLeadingIconSide,
                          kLeadingIconSide);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // `place` is given for left-to-right and mirrored here: in an edit 300 wide, x = 8 becomes
        // 300 - 8 - 20 = 272.
        icon.paint(&painter, rightToLeft ? QStyle::visualRect(Qt::RightToLeft, rect(), place)
                                         : place);
    }

private:
    icons::Glyph m_glyph;
};

} // namespace

QLabel* headerIcon(icons::Glyph glyph, int side, const QString& meaning, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setAccessibleName(meaning);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedHeight(side);
    icons::followPalette(icon, [icon, glyph, side] {
        icon->setPixmap(
            icons::icon(glyph, icon->palette().color(QPalette::Highlight)).pixmap(side, side));
    });
    return icon;
}

QScrollArea* centredInScroll(QWidget* column, QWidget* parent) {
    column->setMaximumWidth(kColumnWidth);
    // Maximum stops the column growing taller than its size hint, so spare height goes to the
    // stretches above and below.
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* centred = new QWidget;
    auto* across = new QHBoxLayout;
    across->addStretch(1);
    // The factor 400 against 1 and 1 gives the column nearly all the width until its maximum stops
    // it; of 1000 pixels it takes 400 and each side about 300.
    across->addWidget(column, kColumnWidth); // as wide as allowed before the margins grow
    across->addStretch(1);
    auto* down = new QVBoxLayout(centred);
    down->addStretch(1);
    down->addLayout(across);
    down->addStretch(1);
    auto* scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; the area follows
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of `centred`, which is why that was created without a
    // parent.
    scroll->setWidget(centred);
    return scroll;
}

void releaseFocus(QWidget* screen) {
    if (QWidget* focused = screen->window()->focusWidget())
        focused->clearFocus();
}

QLineEdit* input(const QString& label, icons::Glyph glyph, QWidget* parent) {
    auto* edit = new LeadingIconEdit(glyph, parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(40);
    return edit;
}

void submitOnEnter(std::initializer_list<QLineEdit*> inputs, const std::function<void()>& submit) {
    // Each connection keeps its own copy of `submit` and ends with its input, so the caller's
    // function object need not outlive this call.
    for (QLineEdit* input : inputs)
        QObject::connect(input, &QLineEdit::returnPressed, input, submit);
}

BusyButton::BusyButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent)
    , m_label(label)
    , m_spinner(new QProgressBar(this)) {
    // Set explicitly because setBusy() empties the text; assistive tools still find the button's
    // name while it is busy.
    setAccessibleName(label);
    setFixedHeight(50);
    setAutoDefault(false);
    m_spinner->setRange(0, 0); // indeterminate: moves while busy
    m_spinner->setAccessibleName(QStringLiteral("Busy"));
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(48, 8);
    m_spinner->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

void BusyButton::setBusy(bool busy) {
    // Disabling blocks a second click while the work runs. Leaving the busy state always enables
    // the button, even if it was disabled for another reason before.
    setEnabled(!busy);
    setText(busy ? QString() : m_label);
    m_spinner->setVisible(busy);
}

} // namespace accountform
