#pragma once

#include <string_view>

namespace web {

// The page the program serves at /, its style (/page.css) and its script
// (/page.js), held in the binary: no file, no other site.
std::string_view pageHtml();
std::string_view pageCss();
std::string_view pageScript();

} // namespace web
