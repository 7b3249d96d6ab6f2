#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

// A screen that so far only shows its name.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& name, QWidget* parent = nullptr)
        : QWidget(parent) {
        setObjectName(name);
        setAccessibleName(name);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(name, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
};

// The home screen made by `makeHome`, or a stand-in of the same name when there is no maker.
inline QWidget* makeHomeOrStandIn(const std::function<QWidget*()>& makeHome) {
    return makeHome ? makeHome() : new PlaceholderScreen(QStringLiteral("JournalHomeScreen"));
}
