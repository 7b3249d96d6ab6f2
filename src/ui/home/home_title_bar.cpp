/*
 * Builds the title bar's widgets once and then switches them between a normal and a search layout.
 * The owner pushes a State into showState(), which sets visibility, texts and icons; presses and
 * typing leave as signals, and the bar does not change its own state in response. The search
 * button has three routes to the same two signals: tap or hold, the keyboard through
 * eventFilter(), and a context menu. paintIcons() depends on both the stored state and the
 * palette, so showState() and changeEvent() both call it.
 */
#include "ui/home/home_title_bar.h"

#include "ui/common/menu_tool_button.h"
#include "ui/common/screen_parts.h"
#include "ui/home/home_colors.h"
#include "ui/home/press_and_hold.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using icons::Glyph;

namespace {
constexpr int kIconSide = 22;
} // namespace

HomeTitleBar::HomeTitleBar(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("homeTitleBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);

    m_notebooks = makeButton(QStringLiteral("Virtual Notebooks"));
    m_search = makeButton(QStringLiteral("Tap: Search • Hold: Deep Search"));
    // The search button's clicked signal is left unconnected; tapped and held from this helper
    // stand in for it, so that one press can mean either of two things.
    m_searchPress = new PressAndHold(*m_search);
    // A hold cannot be done from the keyboard or by assistive technology: Shift+Enter and the
    // button's context menu (menu key, Shift+F10) reach the deep search too.
    m_search->setAccessibleDescription(
        QStringLiteral("Tap: Search • Hold or Shift+Enter: Deep Search"));
    m_search->installEventFilter(this);
    m_search->setContextMenuPolicy(Qt::CustomContextMenu);
    m_searchMenu = new QMenu(this);
    connect(m_searchMenu->addAction(QStringLiteral("Search")), &QAction::triggered, this,
            &HomeTitleBar::searchTapped);
    connect(m_searchMenu->addAction(QStringLiteral("Deep Search (incl. hidden)")),
            &QAction::triggered, this, &HomeTitleBar::searchHeld);
    // The requested position is relative to the button, while popup() expects global coordinates.
    connect(m_search, &QToolButton::customContextMenuRequested, this,
            [this](const QPoint& at) { m_searchMenu->popup(m_search->mapToGlobal(at)); });

    m_title = screenparts::titleLabel(QStringLiteral("Jotvale"), 1.35, this);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setAccessibleName(QStringLiteral("Search"));
    m_searchField->setFrame(false);
    m_searchField->setVisible(false);

    m_saveNotebook = makeButton(QStringLiteral("Save as Virtual Notebook"));
    m_closeSearch = makeButton(QStringLiteral("Close Search"));
    m_savedUrls = makeButton(QStringLiteral("Saved URLs"));
    m_clutter = makeButton(QStringLiteral("Show Cluttered Items"));
    m_clearFilter = makeButton(QStringLiteral("Clear Filter & Show All"));
    m_sync = makeButton(QStringLiteral("Sync with Server"));
    // This is the last button to be made, and changeEvent() takes a non-null m_more as the sign
    // that paintIcons() can reach the other buttons and the search field. Create anything else
    // that paintIcons() uses before this line.
    m_more = new MenuToolButton(this);
    screenparts::setUpIconButton(*m_more, QStringLiteral("More Options"), kIconSide);

    m_menu = new QMenu(this);
    // The action is kept because showState() rewrites its text with the app version. Its data
    // stays "about", so the choice is reported the same way whatever the label says.
    m_aboutAction = m_menu->addAction(QStringLiteral("App Info"));
    m_aboutAction->setData(QStringLiteral("about"));
    // The first string of each pair is the value sent with menuItemChosen, the second is the
    // label. The value must match a branch in JournalHomeScreen::onMenuItem(), while the label can
    // change freely. Labels go through fromUtf8() because some contain an ellipsis character.
    const std::pair<const char*, const char*> items[] = {{"trivia", "Daily Trivia"},
                                                         {"wipe", "Wipe Data"},
                                                         {"factory_reset", "Factory Reset"},
                                                         {"logout", "Log Out"},
                                                         {"export", "Export Journal…"},
                                                         {"restore", "Restore Backup…"}};
    for (const auto& [value, text] : items)
        m_menu->addAction(QString::fromUtf8(text))->setData(QString::fromLatin1(value));
    m_more->setMenu(m_menu);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    layout->addWidget(m_notebooks);
    layout->addWidget(m_search);
    // The title and the search field have the same stretch and are never shown together, so
    // whichever is visible fills the middle.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_searchField, 1);
    for (QToolButton* button :
         {m_saveNotebook, m_closeSearch, m_savedUrls, m_clutter, m_clearFilter, m_sync, m_more})
        layout->addWidget(button);

    connect(m_notebooks, &QToolButton::clicked, this, &HomeTitleBar::notebooksPressed);
    connect(m_searchPress, &PressAndHold::tapped, this, &HomeTitleBar::searchTapped);
    connect(m_searchPress, &PressAndHold::held, this, &HomeTitleBar::searchHeld);
    // textEdited fires for the user's edits but not for setText(), so setSearchFieldText() cannot
    // come back as a new search.
    connect(m_searchField, &QLineEdit::textEdited, this, &HomeTitleBar::searchTextEdited);
    connect(m_saveNotebook, &QToolButton::clicked, this, &HomeTitleBar::saveNotebookPressed);
    connect(m_closeSearch, &QToolButton::clicked, this, &HomeTitleBar::closeSearchPressed);
    connect(m_savedUrls, &QToolButton::clicked, this, &HomeTitleBar::savedUrlsPressed);
    connect(m_clutter, &QToolButton::clicked, this, &HomeTitleBar::clutterPressed);
    connect(m_clearFilter, &QToolButton::clicked, this, &HomeTitleBar::clearFilterPressed);
    connect(m_sync, &QToolButton::clicked, this, &HomeTitleBar::syncPressed);
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction* action) { emit menuItemChosen(action->data().toString()); });
    // Applies the default state, which sets the first visibility and icons. It compares equal to
    // itself, so no search counts as just opened and the focus is left alone.
    showState(m_state);
}

QToolButton* HomeTitleBar::makeButton(const QString& tooltip) {
    return screenparts::iconButton(tooltip, kIconSide, this);
}

void HomeTitleBar::showState(const State& state) {
    // This has to be worked out before m_state is overwritten on the next line, or the opening of
    // a search would go unnoticed.
    const bool searchJustOpened = state.isSearching && !m_state.isSearching;
    m_state = state;
    const bool searching = state.isSearching;
    m_search->setVisible(!searching);
    m_title->setVisible(!searching);
    m_searchField->setVisible(searching);
    m_saveNotebook->setVisible(searching);
    m_closeSearch->setVisible(searching);
    for (QToolButton* button : {m_savedUrls, m_clutter, m_clearFilter, m_sync, m_more})
        button->setVisible(!searching);

    // The tooltip names what a press will do, whereas the icon set in paintIcons() shows the
    // present state: with cluttered items shown, the tip says "Hide" and the eye is open.
    const QString clutterTip = state.showCluttered ? QStringLiteral("Hide Cluttered Items")
                                                   : QStringLiteral("Show Cluttered Items");
    m_clutter->setToolTip(clutterTip);
    m_clutter->setAccessibleName(clutterTip);
    m_searchField->setPlaceholderText(state.isDeepSearch
                                          ? QStringLiteral("Deep Search (incl. hidden)...")
                                          : QStringLiteral("Search..."));
    // The label is built from scratch each time, so repeated calls do not pile up versions: "2.0"
    // gives "App Info (2.0)", and an empty label gives plain "App Info".
    m_aboutAction->setText(state.appVersionLabel.isEmpty()
                               ? QStringLiteral("App Info")
                               : QStringLiteral("App Info (%1)").arg(state.appVersionLabel));
    paintIcons();
    // Focus moves only on the change into a search. Doing it on every call would pull the focus
    // back to the field at each redraw while a search is open.
    if (searchJustOpened)
        m_searchField->setFocus(Qt::OtherFocusReason);
}

void HomeTitleBar::setSearchFieldText(const QString& text) {
    // setText() moves the cursor to the end, so an equal text is skipped to leave the cursor where
    // the user is editing.
    if (m_searchField->text() != text)
        m_searchField->setText(text);
}

bool HomeTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers().testFlag(Qt::ShiftModifier))
                emit searchHeld();
            else
                emit searchTapped();
            // Returning true keeps the key from the button itself, so one key press gives one
            // signal.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void HomeTitleBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Palette changes also arrive while the constructor is still making the buttons.
    if (event->type() == QEvent::PaletteChange && m_more)
        paintIcons();
}

void HomeTitleBar::paintIcons() {
    const HomeColors colors = HomeColors::from(palette());
    m_notebooks->setIcon(icons::icon(Glyph::Book, colors.text));
    m_search->setIcon(icons::icon(Glyph::Search, colors.text));
    m_saveNotebook->setIcon(icons::icon(Glyph::Save, colors.text));
    m_closeSearch->setIcon(icons::icon(Glyph::Close, colors.text));
    m_savedUrls->setIcon(icons::icon(Glyph::Link, colors.text));
    // This icon depends on the state as well as the palette, which is why showState() repaints
    // too.
    m_clutter->setIcon(
        icons::icon(m_state.showCluttered ? Glyph::Eye : Glyph::EyeOff, colors.text));
    m_clearFilter->setIcon(icons::icon(Glyph::Today, colors.text));
    m_sync->setIcon(icons::icon(Glyph::Sync, colors.text));
    m_more->setIcon(icons::icon(Glyph::MoreDots, colors.text));

    // A deep search is written, and hinted, in red.
    QPalette fieldPalette = palette();
    if (m_state.isDeepSearch) {
        QColor hint = colors.redAccent;
        hint.setAlphaF(0.5f);
        fieldPalette.setColor(QPalette::Text, colors.redAccent);
        fieldPalette.setColor(QPalette::PlaceholderText, hint);
    }
    m_searchField->setPalette(fieldPalette);
}
