/*
 * Stacks the header, the notebooks menu and a "Settings" item in one column. The drawer does not
 * close itself: the menu and the item both lead to closeRequested, and whoever listens must do the
 * closing. When the close event comes, the menu is stopped first.
 */
#include "ui/organisers/timeline_drawer.h"

#include "ui/icons.h"
#include "ui/organisers/drawer_header.h"
#include "ui/organisers/virtual_notebooks_menu.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TimelineDrawer::TimelineDrawer(OrganiserServices services, BriefMessages& briefMessages,
                               VirtualNotebooksMenuController::OnSelected onNotebookSelected,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TimelineDrawer"));
    setAccessibleName(QStringLiteral("Virtual Notebooks"));
    m_header = new DrawerHeader(DrawerHeader::Tone::Primary, QStringLiteral("Jotvale"),
                                QStringLiteral("Virtual Notebooks"), this);
    m_menu = new VirtualNotebooksMenu(services, briefMessages, std::move(onNotebookSelected), this);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    m_settings = new QPushButton(QStringLiteral("Settings"), this);
    m_settings->setFlat(true);
    m_settings->setIconSize(QSize(22, 22));
    m_settings->setStyleSheet(QStringLiteral("text-align: left; padding: 12px 16px;"));
    // The colour is read from the button's palette when the function runs, so the icon must be
    // drawn again to match a new palette.
    icons::followPalette(m_settings, [button = m_settings] {
        button->setIcon(
            icons::icon(icons::Glyph::Gear, button->palette().color(QPalette::WindowText)));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The stretch gives spare height to the menu, which keeps the divider and "Settings" at the
    // bottom.
    layout->addWidget(m_menu, 1);
    layout->addWidget(divider);
    layout->addWidget(m_settings);

    connect(m_menu, &VirtualNotebooksMenu::closeRequested, this, &TimelineDrawer::closeRequested);
    connect(m_settings, &QPushButton::clicked, this, &TimelineDrawer::closeRequested);
}

// Stops the menu before the base class handles the event, while the drawer and its children are
// still whole.
void TimelineDrawer::closeEvent(QCloseEvent* event) {
    m_menu->stop();
    QWidget::closeEvent(event);
}
