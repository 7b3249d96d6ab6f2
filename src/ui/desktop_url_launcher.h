#pragma once

#include "platform/url_launcher.h"

// The desktop's own URL handling (QDesktopServices).
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;
};
