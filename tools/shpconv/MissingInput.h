// An input that is not there is said so in the user's words before any
// import: the loader's own box ("Error opening ...") is for what the import
// itself meets.
#pragma once

#include <string>

namespace shpconv {

// True, having printed "shpconv: NAME: no such file or folder" to stderr,
// when nothing is at `input` (a link that leads nowhere included).
bool SaidMissing(const std::string& input);

}  // namespace shpconv
