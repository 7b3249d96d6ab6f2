#pragma once

#include <QObject>

#include <functional>

class EntryListView;

// Watches every paint of the program and calls `onFirstCards` once, right after the entry list
// has painted a first screen whose top card's entry was read. Installed on the application.
class FirstCardsWatch final : public QObject {
public:
    explicit FirstCardsWatch(std::function<void(EntryListView&)> onFirstCards,
                             QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(EntryListView&)> m_onFirstCards;
    bool m_seen = false;
};

// The milliseconds since this process was started, as the kernel counts them.
double millisecondsSinceProcessStart();
// The resident memory of this process in MiB.
double residentMiB();
