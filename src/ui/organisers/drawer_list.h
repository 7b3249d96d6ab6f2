#pragma once

#include "ui/organisers/drawer_row.h"

#include <QList>
#include <QStackedWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

// The body of a drawer: a progress indicator, a text for the empty list, or the rows.
class DrawerList : public QStackedWidget {
    Q_OBJECT
public:
    struct EmptyText {
        QString text;
        bool mutedItalic = false; // grey italic instead of the plain centred text
    };

    DrawerList(EmptyText empty, QWidget* parent);

    void showLoading();
    void showEmpty();
    // Shows these rows in place of the ones before; returns them in the same order.
    QList<DrawerRow*> showRows(const QList<DrawerRow::Content>& rows);

    QProgressBar& progress() const { return *m_progress; }
    QLabel& emptyLabel() const { return *m_empty; }
    const QList<DrawerRow*>& rows() const { return m_rows; }

private:
    QProgressBar* m_progress;
    QLabel* m_empty;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QList<DrawerRow*> m_rows;
};
