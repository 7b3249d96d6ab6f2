#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

// The coloured band at the top of a drawer: a title in large bold type, an optional smaller line
// under it, and room for buttons at the right.
class DrawerHeader : public QFrame {
    Q_OBJECT
public:
    enum class Tone { Primary, PrimaryContainer };

    DrawerHeader(Tone tone, const QString& title, const QString& subtitle, QWidget* parent);

    QLabel& title() const { return *m_title; }
    // Adds `widget` at the right end.
    void addTrailing(QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    Tone m_tone;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QHBoxLayout* m_row;
};
