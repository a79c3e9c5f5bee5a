#pragma once
// Opens a link in the user's default web browser: the program of the
// browser command registered for http, started with the link as its only
// parameter, or Internet Explorer in the program-files folder when no such
// program exists. A browser that cannot be started is not reported.
#include <string_view>

namespace tk {

void OpenUrlInBrowser(std::string_view url);

}  // namespace tk
