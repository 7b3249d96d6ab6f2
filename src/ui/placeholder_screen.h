#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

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

class JournalHomeScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit JournalHomeScreen(QWidget* parent = nullptr)
        : PlaceholderScreen(QStringLiteral("JournalHomeScreen"), parent) {}
};
