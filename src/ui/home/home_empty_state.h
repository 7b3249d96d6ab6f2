#pragma once

#include <QWidget>

class QLabel;

// What the list area shows when there is nothing to list: a search that found nothing, or an
// empty day with a nudge towards the buttons below.
class HomeEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit HomeEmptyState(QWidget* parent = nullptr);

    void showFor(bool isSearching);
    QString headline() const;
    QString hint() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcons();

    bool m_isSearching = false;
    QLabel* m_icon;
    QLabel* m_headline;
    QLabel* m_hint;
    QLabel* m_arrow;
};
