// shpconv's whole run over its command line, the program's name first. On
// Windows the arguments come as UTF-16 and are passed on as UTF-8 (see
// os/MainWindows.cpp), elsewhere as they are.
#pragma once

#include <string>
#include <vector>

namespace shpconv {

int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace shpconv
