#pragma once

#include "Database.h"

#include <optional>
#include <string>

namespace win32 {

// Asks for a user name and password for a database, as a connection whose
// alias names a user does. Cancelled: nullopt. The password is handed on
// and kept nowhere else.
std::optional<engine::Login> askLogin(const std::string& databaseName);

} // namespace win32
