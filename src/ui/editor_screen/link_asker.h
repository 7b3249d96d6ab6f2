#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// What the Insert Link dialog starts with, and which answers may close it.
struct LinkPrompt {
    QString title;
    QString address;
    // "Insert Link" closes the dialog only for an answer this accepts; otherwise it stays open.
    std::function<bool(const QString& title, const QString& address)> accepts;
};

// The two fields as the user left them when pressing "Insert Link".
struct LinkAnswer {
    QString title;
    QString address;
};

// Asks the user for a link's text and address. The screen uses the dialog; tests script answers.
class LinkAsker {
public:
    virtual ~LinkAsker() = default;
    // Nothing when the user cancelled.
    virtual QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) = 0;
};
