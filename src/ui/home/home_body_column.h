#pragma once

#include <QWidget>

class EntryListView;
class QFrame;
class QStackedWidget;

// The home screen's body as one scrolling column: a header (the calendar with a thin divider
// below it, or the breadcrumb header of a drill-down) above the body pages (progress, the list of
// cards, the empty state).
//
// The list stays a model/view list that paints cards on demand; the header collapses as the column
// scrolls. Scrolling down first moves the header up out of view and then scrolls the list;
// scrolling up first brings the list back to its top and then the header. When the list scrolls
// by itself (keyboard, its scroll bar, a jump to a card), the header gets out of the way, and it
// comes back whenever the list returns to its top.
//
// The body is never squeezed: it keeps at least `kMinimumBodyHeight` and reaches below the bottom
// edge until the header has scrolled away.
class HomeBodyColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumBodyHeight = 180;

    HomeBodyColumn(QWidget* calendar, QWidget* breadcrumbs, QStackedWidget* body,
                   EntryListView& list, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Shows or hides the calendar together with its divider.
    void setCalendarShown(bool shown);

    // How far the header has scrolled out of view, from 0 up to maximumCollapse().
    int collapse() const { return m_collapse; }
    // The header's height with what it shows now.
    int headerHeight() const;
    // How far the header can scroll away: all of it when the body needs the room, else only as
    // far as the body's content needs.
    int maximumCollapse() const;
    QWidget& header() const { return *m_header; }
    QFrame& calendarDivider() const { return *m_divider; }

    // Scrolls the column by `pixels` (down when positive), as the mouse wheel does.
    void scrollColumnBy(int pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCollapse(int collapse);
    void relayout();
    int bodyHeightAt(int collapse) const;
    // How much room the body's current page wants.
    int bodyContentHeight() const;
    void onListScrolled(int value);
    // The wheel turn in pixels, down positive; 0 when it is not vertical.
    int wheelPixels(const QWheelEvent& event) const;

    QWidget* m_header;
    QFrame* m_divider;
    QStackedWidget* m_body;
    EntryListView& m_list;
    int m_collapse = 0;
    bool m_scrollingList = false; // the list scroll comes from this column
};
