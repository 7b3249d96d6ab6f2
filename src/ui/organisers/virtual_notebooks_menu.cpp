/*
 * Draws the controller's notebooks as rows of a drawer list and passes taps back to it. The
 * constructor connects the controller's changed signal to redraw, draws once and then opens the
 * controller, so later changes arrive through the same redraw. The last drawn notebooks stay in
 * m_shown, and m_rowsShown tells whether rows are on screen, so that an unchanged reload does not
 * rebuild them.
 */
#include "ui/organisers/virtual_notebooks_menu.h"

#include "ui/common/dialog_asker.h"
#include "ui/organisers/drawer_list.h"

#include <QVBoxLayout>

namespace {

// Compares id, name and query pairwise, so a list that is only reordered counts as different, and
// so do lists of unequal length.
bool sameRows(const QList<VirtualNotebook>& a, const QList<VirtualNotebook>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const VirtualNotebook& x, const VirtualNotebook& y) {
                          return x.id == y.id && x.name == y.name && x.query == y.query;
                      });
}

} // namespace

VirtualNotebooksMenu::VirtualNotebooksMenu(OrganiserServices services,
                                           BriefMessages& briefMessages,
                                           VirtualNotebooksMenuController::OnSelected onSelected,
                                           QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Virtual Notebooks"));
    m_asker = std::make_unique<DialogAsker>(this, briefMessages);
    m_controller =
        new VirtualNotebooksMenuController(services, *m_asker, std::move(onSelected), this);
    m_list = new DrawerList(
        {QStringLiteral("No notebooks yet. Do a word search and save it to create a notebook."),
         true},
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_controller, &VirtualNotebooksMenuController::changed, this,
            &VirtualNotebooksMenu::redraw);
    connect(m_controller, &VirtualNotebooksMenuController::closeRequested, this,
            &VirtualNotebooksMenu::closeRequested);
    redraw();
    m_controller->open();
}

VirtualNotebooksMenu::~VirtualNotebooksMenu() {
    // Closing here matters because m_asker is freed before the controller, which was given a
    // reference to it and, as a child object, is deleted later by the base class.
    stop();
}

void VirtualNotebooksMenu::stop() {
    m_controller->close();
}

void VirtualNotebooksMenu::redraw() {
    const QList<VirtualNotebook>& notebooks = m_controller->notebooks();
    if (notebooks.isEmpty()) {
        // The rows are leaving the screen, so forget them; otherwise the same notebooks coming
        // back would match m_shown and not be drawn.
        m_rowsShown = false;
        m_shown.clear();
        if (m_controller->isLoading())
            m_list->showLoading();
        else
            m_list->showEmpty();
        return;
    }
    // A reload that brings the same rows leaves them (and a click on one) alone.
    if (m_rowsShown && sameRows(notebooks, m_shown))
        return;
    m_shown = notebooks;
    m_rowsShown = true;
    QList<DrawerRow::Content> rows;
    rows.reserve(notebooks.size());
    for (const VirtualNotebook& notebook : notebooks)
        rows.append({icons::Glyph::Book, notebook.name, std::nullopt,
                     notebook.name.isEmpty() ? QStringLiteral("Untitled notebook") : notebook.name,
                     QStringLiteral("Delete notebook ") + notebook.name, 0.5,
                     QStringLiteral("Notebook")});
    const QList<DrawerRow*> shown = m_list->showRows(rows);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Copied, since the handlers below outlive this call and the controller's list may have
        // changed by the time a row is tapped.
        const VirtualNotebook notebook = notebooks.at(i);
        VirtualNotebooksMenuController* c = m_controller;
        connect(shown[i], &DrawerRow::pressed, c, [c, notebook] { c->applyNotebook(notebook); });
        connect(shown[i], &DrawerRow::deletePressed, c,
                [c, notebook] { c->tasks().start(c->_deleteNotebook(notebook)); });
    }
}
