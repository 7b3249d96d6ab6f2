#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class PressAndHold;

// The home screen's title bar: the notebooks and search buttons on the left, the title or the
// search field in the middle, and the buttons of the right side, which change while a search is
// open. It only shows state and reports presses.
class HomeTitleBar : public QFrame {
    Q_OBJECT
public:
    explicit HomeTitleBar(QWidget* parent = nullptr);

    struct State {
        bool isSearching = false;
        bool isDeepSearch = false;
        bool showCluttered = false;
        QString appVersionLabel;
    };
    void showState(const State& state);
    // Sets the search field's text without reporting it as typed.
    void setSearchFieldText(const QString& text);

    QLineEdit& searchField() const { return *m_searchField; }
    QToolButton& notebooksButton() const { return *m_notebooks; }
    QToolButton& searchButton() const { return *m_search; }
    QToolButton& saveNotebookButton() const { return *m_saveNotebook; }
    QToolButton& closeSearchButton() const { return *m_closeSearch; }
    QToolButton& savedUrlsButton() const { return *m_savedUrls; }
    QToolButton& clutterButton() const { return *m_clutter; }
    QToolButton& clearFilterButton() const { return *m_clearFilter; }
    QToolButton& syncButton() const { return *m_sync; }
    QToolButton& moreButton() const { return *m_more; }
    QMenu& moreMenu() const { return *m_menu; }
    // The search button's context menu: "Search" and "Deep Search (incl. hidden)".
    QMenu& searchMenu() const { return *m_searchMenu; }
    QLabel& title() const { return *m_title; }

signals:
    void notebooksPressed();
    void searchTapped();
    void searchHeld();
    void searchTextEdited(const QString& text);
    void saveNotebookPressed();
    void closeSearchPressed();
    void savedUrlsPressed();
    void clutterPressed();
    void clearFilterPressed();
    void syncPressed();
    // One of the "More Options" items: "about", "trivia", "wipe", "factory_reset", "logout",
    // "export", "restore".
    void menuItemChosen(const QString& value);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* makeButton(const QString& tooltip);
    void paintIcons();

    State m_state;
    QToolButton* m_notebooks = nullptr;
    QToolButton* m_search = nullptr;
    PressAndHold* m_searchPress = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_saveNotebook = nullptr;
    QToolButton* m_closeSearch = nullptr;
    QToolButton* m_savedUrls = nullptr;
    QToolButton* m_clutter = nullptr;
    QToolButton* m_clearFilter = nullptr;
    QToolButton* m_sync = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_searchMenu = nullptr;
    QAction* m_aboutAction = nullptr;
};
