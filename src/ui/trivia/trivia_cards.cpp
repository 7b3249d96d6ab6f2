/*
 * Two display cards that are handed finished values and keep no data besides the text in their
 * labels. The champion card paints its own amber background and uses fixed colours, so it does not
 * follow light or dark mode. The statistics card stands on the ordinary background and tints its
 * headings again when the palette changes.
 */
#include "ui/trivia/trivia_cards.h"

#include "ui/trivia/trivia_colors.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Makes labels that show their text as written, so that markup in a champion line is not rendered.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ChampionCard::ChampionCard(QWidget* parent)
    : QFrame(parent) {
    setAccessibleName(QStringLiteral("Today's Champion"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(14);
    auto* trophy = new QLabel(this);
    trophy->setAccessibleName(QStringLiteral("Champion trophy"));
    trophy->setPixmap(icons::icon(icons::Glyph::Trophy, kChampionText).pixmap(36));
    layout->addWidget(trophy);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = plainLabel(QStringLiteral("Today's Champion"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    m_line = plainLabel(QStringLiteral("Loading..."), this);
    m_line->setWordWrap(true);
    m_line->setAccessibleName(QStringLiteral("Champion"));
    // Setting this once is enough: the background behind the text does not come from the palette
    // either.
    for (QLabel* label : {heading, m_line}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kChampionText);
        label->setPalette(palette);
    }
    texts->addWidget(heading);
    texts->addWidget(m_line);
    layout->addLayout(texts, 1);
}

void ChampionCard::showLine(const QString& line) {
    m_line->setText(line);
}

QString ChampionCard::line() const {
    return m_line->text();
}

// The base class is not called, so no QFrame border is drawn. The gradient runs from corner to
// corner of the present size and so follows a resize.
void ChampionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, kAmberLight);
    gradient.setColorAt(1, kAmberDeep);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Half a pixel is taken off each side to keep the smoothed edge inside the widget: a card of
    // 300 by 80 gets a shape of 299 by 79.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

StatisticsCard::StatisticsCard(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("Statistics"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    const QString titles[3] = {QStringLiteral("Correct"), QStringLiteral("Incorrect"),
                               QStringLiteral("Win Rate")};
    // The index ties the parts together: 0 is correct, 1 incorrect, 2 win rate. showCounts, value
    // and applyColors rely on this order.
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        m_titles[i] = plainLabel(titles[i], this);
        m_values[i] = plainLabel(QStringLiteral("0"), this);
        m_values[i]->setAccessibleName(titles[i]);
        QFont big = m_values[i]->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.5);
        m_values[i]->setFont(big);
        for (QLabel* label : {m_titles[i], m_values[i]}) {
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        }
        layout->addLayout(column, 1);
    }
    applyColors();
}

void StatisticsCard::showCounts(qint64 correct, qint64 incorrect, const QString& winRate) {
    m_values[0]->setText(QString::number(correct));
    m_values[1]->setText(QString::number(incorrect));
    m_values[2]->setText(winRate);
}

// The column must be from 0 to 2, as it indexes the array directly.
QString StatisticsCard::value(int column) const {
    return m_values[column]->text();
}

// applyColors sets palettes on the labels and not on the card itself, so it does not set off this
// handler again.
void StatisticsCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void StatisticsCard::applyColors() {
    const TriviaColors colors = TriviaColors::from(palette());
    const QColor tints[3] = {colors.right, colors.wrong, colors.blue};
    for (int i = 0; i < 3; ++i) {
        // Only the headings are tinted; the numbers keep the ordinary text colour.
        QPalette p = m_titles[i]->palette();
        p.setColor(QPalette::WindowText, tints[i]);
        m_titles[i]->setPalette(p);
    }
}
