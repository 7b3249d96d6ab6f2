/*
 * Shows the quick links and passes the user's actions to a controller, which holds the links and
 * the loading state. Its changed signal leads to redraw(), which picks the loading view, the empty
 * text or the rows. Both a close event and the destructor close the controller.
 */
#include "ui/organisers/url_drawer.h"

#include "organisers/url_drawer_controller.h"
#include "ui/common/dialog_asker.h"
#include "ui/icons.h"
#include "ui/organisers/drawer_header.h"
#include "ui/organisers/drawer_list.h"
#include "ui/organisers/organiser_dialog_asker.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

UrlDrawer::UrlDrawer(OrganiserServices services, UrlLauncher& launcher,
                     BriefMessages& briefMessages, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("UrlDrawer"));
    setAccessibleName(QStringLiteral("Quick Links"));
    // Both askers must exist before the controller, which is given references to them.
    m_asker = std::make_unique<DialogAsker>(this, briefMessages);
    m_dialogs = std::make_unique<OrganiserDialogAsker>(this);
    m_controller = new UrlDrawerController(services, *m_asker, *m_dialogs, launcher, this);

    m_header = new DrawerHeader(DrawerHeader::Tone::PrimaryContainer, QStringLiteral("Quick Links"),
                                QString(), this);
    m_add = new QToolButton(m_header);
    m_add->setAutoRaise(true);
    m_add->setToolTip(QStringLiteral("Add new link"));
    m_add->setAccessibleName(QStringLiteral("Add new link"));
    m_add->setIconSize(QSize(24, 24));
    icons::followPalette(m_add, [button = m_add] {
        button->setIcon(icons::icon(icons::Glyph::Link, button->palette().color(QPalette::ButtonText)));
    });
    m_header->addTrailing(m_add);
    m_list = new DrawerList({QStringLiteral("No URLs added yet."), false}, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_list, 1);

    UrlDrawerController* c = m_controller;
    // Connected before open(), so a change signalled during the opening already reaches redraw();
    // the direct call below shows the state before loading starts.
    connect(c, &UrlDrawerController::changed, this, &UrlDrawer::redraw);
    connect(m_add, &QToolButton::clicked, c, [c] { c->tasks().start(c->_showAddUrlDialog()); });
    redraw();
    c->open();
}

// The controller is a child and is deleted after the members m_asker and m_dialogs, so it is
// closed here while they still exist. A close event may have closed it already.
UrlDrawer::~UrlDrawer() {
    m_controller->close();
}

void UrlDrawer::closeEvent(QCloseEvent* event) {
    m_controller->close();
    QWidget::closeEvent(event);
}

void UrlDrawer::redraw() {
    const UrlDrawerController& c = *m_controller;
    if (c.isLoading()) {
        // Clearing the flag matters when the same links return after loading: m_shown still equals
        // them, but the rows were replaced on screen and must be built again.
        m_rowsShown = false;
        m_list->showLoading();
        return;
    }
    if (c.links().isEmpty()) {
        m_rowsShown = false;
        m_list->showEmpty();
        return;
    }
    // A reload that brings the same rows leaves them (and a click on one) alone.
    if (m_rowsShown && c.links() == m_shown)
        return;
    m_shown = c.links();
    m_rowsShown = true;
    QList<DrawerRow::Content> rows;
    rows.reserve(m_shown.size());
    for (const QuickLink& link : std::as_const(m_shown))
        rows.append({icons::Glyph::Globe, link.title, link.url,
                     link.title.isEmpty() ? link.url : link.title,
                     QStringLiteral("Delete link ") + (link.title.isEmpty() ? link.url : link.title),
                     1.0, QStringLiteral("Web link")});
    const QList<DrawerRow*> shown = m_list->showRows(rows);
    UrlDrawerController* controller = m_controller;
    // Rows and links are paired by position, so showRows() must return the rows in the order they
    // were given.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Copied into the handlers, because the next redraw() replaces m_shown and a reference
        // into it would dangle.
        const QuickLink link = m_shown.at(i);
        connect(shown[i], &DrawerRow::pressed, controller,
                [controller, link] { controller->_launchUrl(link.url); });
        connect(shown[i], &DrawerRow::deletePressed, controller, [controller, link] {
            controller->tasks().start(controller->_deleteUrl(link.id));
        });
    }
}
