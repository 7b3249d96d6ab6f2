#pragma once

#include <QString>

// What the program knows about itself and the computer it runs on.
class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual QString versionText() const = 0;
    virtual QString deviceName() const = 0;
};

class SystemAppInfo final : public AppInfo {
public:
    QString versionText() const override;
    QString deviceName() const override;
};
