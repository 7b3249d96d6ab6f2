#pragma once

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

// The reminders screen's title bar: the title "Jotvale" in the middle and, on the right, the
// cluttered filter, the way back to an unfiltered dashboard, sync and the menu.
class PromptTitleBar : public QFrame {
    Q_OBJECT
public:
    explicit PromptTitleBar(QWidget* parent = nullptr);

    // The filter's look follows whether cluttered reminders are shown; the menu names the version.
    void showState(bool showCluttered, const QString& clutterTip, const QString& appInfoLabel);

    QToolButton& clutterButton() const { return *m_clutter; }
    QToolButton& todayButton() const { return *m_today; }
    QToolButton& syncButton() const { return *m_sync; }
    QToolButton& moreButton() const { return *m_more; }
    QMenu& menu() const { return *m_menu; }
    QAction& appInfoAction() const { return *m_appInfo; }
    QAction& backAction() const { return *m_back; }

signals:
    void clutterPressed();
    void todayPressed();
    void syncPressed();
    void appInfoChosen();
    void backChosen();

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeButton(const QString& tooltip);
    void paintIcons();

    bool m_showCluttered = false;
    QLabel* m_title = nullptr;
    QToolButton* m_clutter = nullptr;
    QToolButton* m_today = nullptr;
    QToolButton* m_sync = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_appInfo = nullptr;
    QAction* m_back = nullptr;
};
