#include "ui/organisers/drawer_list.h"

#include "ui/organisers/drawer_list_view.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

DrawerList::DrawerList(EmptyText empty, const QString& listName, QWidget* parent)
    : QStackedWidget(parent) {
    auto* progressPage = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(progressPage);
    m_progress = new QProgressBar(progressPage);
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

    m_view = new DrawerListView(this);
    m_view->setAccessibleName(listName);
    addWidget(m_view);
    connect(m_view, &DrawerListView::rowPressed, this, &DrawerList::rowPressed);
    connect(m_view, &DrawerListView::deletePressed, this, &DrawerList::deletePressed);
}

void DrawerList::showLoading() {
    setCurrentIndex(0);
}

void DrawerList::showEmpty() {
    setCurrentIndex(1);
}

void DrawerList::showRows(QList<DrawerItem> rows) {
    m_view->itemModel().setItems(std::move(rows));
    setCurrentIndex(2);
}

const QList<DrawerItem>& DrawerList::rows() const {
    return m_view->itemModel().items();
}
