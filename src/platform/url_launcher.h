#pragma once

#include <QUrl>

// Hands addresses to the desktop: the default browser for web addresses, or whichever program
// the desktop has for the address's scheme.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // Whether the desktop has a program for this address.
    virtual bool canLaunch(const QUrl& url) const = 0;
    // Opens the address in that program; false when the desktop refused.
    virtual bool launch(const QUrl& url) = 0;
};
