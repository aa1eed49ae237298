#pragma once

#include "Database.h"

namespace app {

// Asks for a user name and password for a database, as a connection whose
// alias names a user does. Cancelled: nullopt. The password is handed on
// and kept nowhere else.
std::optional<engine::Login> askLogin(const std::string& databaseName);

} // namespace app
