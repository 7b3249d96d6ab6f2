#pragma once

#include <string>
#include <vector>

namespace jotvale::server {

// The PostgreSQL schema as a list of steps: step N brings a database from version N to N + 1, so
// a database of any earlier version is upgraded by running the steps it has not had.
const std::vector<std::string>& schemaUpgrades();

// The advisory lock under which an instance creates or upgrades the schema. It is of the
// two-number kind, which never meets the one-number locks taken on user ids.
constexpr int schemaLockKey = 0x4a6f7476;

} // namespace jotvale::server
