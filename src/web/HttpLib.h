#pragma once

// cpp-httplib as Debian ships it (libcpp-httplib-dev 0.11.4): the header
// declares, libcpp-httplib.so holds the implementation, built with the
// library's own limits (a request line and each header line at most
// CPPHTTPLIB_REQUEST_URI_MAX_LENGTH and CPPHTTPLIB_HEADER_MAX_LENGTH, 8192
// bytes, else 414 or 400). Macros defined before this include cannot change
// code compiled into the library, so none are: the server sets what it
// bounds itself through the library's setters (read and write timeouts,
// keep-alive, payload length, its own thread pool). The build passes the
// defines the library was built with (pkg-config), so that its classes are
// laid out here as in the library.
#include <httplib.h>
