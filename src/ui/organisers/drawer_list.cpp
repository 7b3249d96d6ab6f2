/*
 * Switches a drawer's body between three pages built once in the constructor. The page numbers
 * used by the show functions follow the order of the addWidget() calls: 0 for progress, 1 for the
 * empty text, 2 for the rows. Only the rows are rebuilt, each time showRows() is called.
 */
#include "ui/organisers/drawer_list.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

DrawerList::DrawerList(EmptyText empty, QWidget* parent)
    : QStackedWidget(parent) {
    auto* progressPage = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(progressPage);
    m_progress = new QProgressBar(progressPage);
    // Equal minimum and maximum make the bar a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    m_progress->setAccessibleName(QStringLiteral("Loading"));
    progressLayout->addStretch();
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    progressLayout->addStretch();
    addWidget(progressPage);

    m_empty = new QLabel(empty.text, this);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setMargin(20);
    if (empty.mutedItalic) {
        QFont italic = m_empty->font();
        italic.setItalic(true);
        m_empty->setFont(italic);
        m_empty->setForegroundRole(QPalette::PlaceholderText);
        m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    } else {
        m_empty->setAlignment(Qt::AlignCenter);
    }
    addWidget(m_empty);

    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; the area follows
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget(scroll);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 4, 0, 4);
    m_columnLayout->setSpacing(0);
    // This stretch has to remain the last item, as showRows() inserts in front of it.
    m_columnLayout->addStretch();
    scroll->setWidget(m_column);
    addWidget(scroll);
}

void DrawerList::showLoading() {
    setCurrentIndex(0);
}

void DrawerList::showEmpty() {
    setCurrentIndex(1);
}

// Replaces the rows and returns the new ones, which the column owns and which stay valid until the
// next call retires them. An empty list shows a blank page; the empty text appears through
// showEmpty().
QList<DrawerRow*> DrawerList::showRows(const QList<DrawerRow::Content>& rows) {
    // Later, not now: this may run inside a click of one of these rows.
    for (DrawerRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const DrawerRow::Content& content : rows) {
        // Retired rows stay in the layout, hidden, until they are deleted. With two of them and
        // the stretch, count() is 3, so the first new row goes in at index 2, after them and
        // before the stretch.
        auto* row = new DrawerRow(content, m_column);
        // Before the stretch that keeps the rows at the top.
        m_columnLayout->insertWidget(m_columnLayout->count() - 1, row);
        m_rows.append(row);
    }
    setCurrentIndex(2);
    return m_rows;
}
