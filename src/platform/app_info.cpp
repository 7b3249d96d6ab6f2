/*
 * Answers with the version constant of the build configuration and the host name from QSysInfo.
 */
#include "platform/app_info.h"

#include "platform/build_config.h"

#include <QSysInfo>

QString SystemAppInfo::versionText() const {
    return QString::fromLatin1(buildconfig::kVersion);
}

QString SystemAppInfo::deviceName() const {
    return QSysInfo::machineHostName();
}
