#pragma once

#include "platform/app_info.h"
#include "platform/clipboard.h"
#include "platform/url_launcher.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A clipboard in memory: what was put on it, or nothing.
class MemoryClipboard final : public Clipboard {
public:
    std::optional<QString> plainText() const override { return text; }
    void setPlainText(const QString& value) override { text = value; }
    std::optional<QString> text;
};

// What the program knows about itself, fixed by the test: version "0.1.0" and the computer name
// "DESKTOP-AB12 3" unless the test sets others.
class FixedAppInfo final : public AppInfo {
public:
    FixedAppInfo() = default;
    explicit FixedAppInfo(QString deviceName)
        : m_name(std::move(deviceName)) {}

    QString versionText() const override { return m_version; }
    QString deviceName() const override { return m_name; }
    void setDeviceName(QString name) { m_name = std::move(name); }
    void setVersionText(QString version) { m_version = std::move(version); }

private:
    QString m_version = QStringLiteral("0.1.0");
    QString m_name = QStringLiteral("DESKTOP-AB12 3");
};

// Records what the screen asked of the desktop; `openable` decides what it may open.
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override {
        asked.append(url.toString());
        return openable;
    }
    bool launch(const QUrl& url) override {
        launched.append(url.toString());
        return true;
    }

    bool openable = true;
    mutable QStringList asked;
    QStringList launched;
};
