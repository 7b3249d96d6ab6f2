#pragma once

#include "ui/organisers/drawer_item_model.h"

#include <QStackedWidget>

class DrawerListView;
class QLabel;
class QProgressBar;

// The body of a drawer: a progress indicator, a text for the empty list, or the rows.
class DrawerList : public QStackedWidget {
    Q_OBJECT
public:
    struct EmptyText {
        QString text;
        bool mutedItalic = false; // grey italic instead of the plain centred text
    };

    // `listName` names the list of rows for assistive technology.
    DrawerList(EmptyText empty, const QString& listName, QWidget* parent);

    void showLoading();
    void showEmpty();
    // Shows these rows in place of the ones before. Every row has a second line, or none has.
    void showRows(QList<DrawerItem> rows);

    QProgressBar& progress() const { return *m_progress; }
    QLabel& emptyLabel() const { return *m_empty; }
    DrawerListView& view() const { return *m_view; }
    // The rows on show, in order.
    const QList<DrawerItem>& rows() const;

signals:
    // A row was clicked or activated from the keyboard or by assistive technology.
    void rowPressed(int row);
    // A row's bin was clicked, or its delete action was chosen.
    void deletePressed(int row);

private:
    QProgressBar* m_progress;
    QLabel* m_empty;
    DrawerListView* m_view;
};
