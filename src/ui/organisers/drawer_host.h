#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// A panel that slides in over a screen from its left or right edge, above a dimmed backdrop that
// covers the rest of the screen. Escape, a click on the backdrop or dismiss() closes it. Closing
// sends the panel a close event, on which it stops its work, and releases the drawer with the
// panel (and whatever it owns) on the next turn of the event loop. While it is open, Tab and
// Shift+Tab go round the drawer's own controls only, and it carries the panel's accessible name.
class DrawerHost : public QWidget {
    Q_OBJECT
public:
    enum class Edge { Left, Right };

    // Covers `screen` and follows its size; takes `panel` as its child.
    DrawerHost(QWidget* screen, Edge edge, QWidget* panel);

    Edge edge() const { return m_edge; }
    QWidget* panel() const { return m_panel; }
    bool isDismissed() const { return m_dismissed; }

    // Shows the backdrop and slides the panel in.
    void open();
    // Closes the drawer: hides it, closes the panel and deletes both on the next turn of the
    // event loop. A second call does nothing.
    void dismiss();

    // How long the panel takes to slide in; 0 shows it at once.
    static void setSlideDuration(int milliseconds);

signals:
    // The drawer started to close.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitToScreen();
    QRect panelRect() const;

    QWidget* m_screen;
    Edge m_edge;
    QPointer<QWidget> m_panel;
    QPropertyAnimation* m_slide = nullptr;
    bool m_dismissed = false;
};
