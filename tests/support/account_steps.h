#pragma once

#include "sync/server_access.h"

#include <QString>

// An account made or opened the way the account screens do it, through their controllers.
namespace testsupport {

// Registers `user` (mail address user@example.org); empty when it worked, else the message the
// registration screen would show.
QString registerAccount(const ServerAccess& access, const QString& user, const QString& password);

// Logs `user` in; the status message the login screen ends with (empty when it worked).
QString logIn(const ServerAccess& access, const QString& user, const QString& password);

} // namespace testsupport
