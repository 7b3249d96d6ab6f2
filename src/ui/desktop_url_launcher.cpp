#include "ui/desktop_url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::canLaunch(const QUrl& url) const {
    // Qt cannot ask the desktop beforehand; an address without a scheme has no handler at all.
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlLauncher::launch(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
