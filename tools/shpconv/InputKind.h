// Which inputs the commands read at all. Only a regular file (or a link to
// one) is opened: a named pipe without a writer would hold the run up for
// ever, and a directory or a device is no SHP file to be refused as a bad
// one.
#pragma once

#include <string>

namespace shpconv {

// False, with `error` set to the line to show, when `input` exists and is
// not a regular file. A path that cannot be looked at (missing, say) passes,
// so that opening it gives the usual message.
bool CheckRegularFile(const std::string& input, std::string& error);

}  // namespace shpconv
