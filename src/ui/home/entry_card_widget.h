#pragma once

#include "home/home_entry.h"
#include "ui/home/entry_card_painter.h"

#include <QWidget>

#include <functional>

// One entry card as a widget of its own (the anchor of a drill-down); drawn like the list's cards.
class EntryCardWidget : public QWidget {
    Q_OBJECT
public:
    EntryCardWidget(std::function<QDateTime()> now, QWidget* parent = nullptr);

    void setEntry(const HomeEntry& entry);
    const HomeEntry& entry() const { return m_entry; }
    CardGeometry cardGeometry() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

signals:
    void cardAction(CardAction action, const HomeEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    EntryCardPainter m_painter;
    std::function<QDateTime()> m_now;
    HomeEntry m_entry;
    QString m_preview;
};
