#pragma once

#include "ui/icons.h"

#include <QLabel>
#include <QList>

#include <optional>
#include <QWidget>

class QPushButton;
class QToolButton;

// A label that cuts its plain text with an ellipsis when it is too wide, on one line.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(QString text, QWidget* parent);
    const QString& fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_fullText;
};

// One row of a drawer's list: an icon and a title (and an optional second line) on a flat button
// that takes the row's clicks, and a small bin button at the right. Texts are plain text.
class DrawerRow : public QWidget {
    Q_OBJECT
public:
    struct Content {
        icons::Glyph glyph;
        QString title;
        std::optional<QString> subtitle; // a second line, cut with an ellipsis
        QString accessibleName;          // of the row's main button
        QString deleteName;              // of the bin button
        double deleteOpacity = 1.0;
        QString iconName; // what the icon stands for, read by assistive tools
    };

    DrawerRow(Content content, QWidget* parent);

    QPushButton& mainButton() const { return *m_main; }
    QToolButton& deleteButton() const { return *m_delete; }
    QLabel& titleLabel() const { return *m_title; }
    // The second line, or null.
    ElidedLabel* subtitleLabel() const { return m_subtitle; }

signals:
    void pressed();
    void deletePressed();

private:
    QPushButton* m_main;
    QLabel* m_title;
    ElidedLabel* m_subtitle = nullptr;
    QToolButton* m_delete;
};
