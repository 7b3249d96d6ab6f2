#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a knob, checkable like a check box (Space toggles it, a
// click anywhere on it too). Screen readers meet it as a check box with its accessible name.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
