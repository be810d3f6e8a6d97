// The frame of the subcommands that turn one input file into one output
// file (unpack, pack): the input checked, the output refused before any
// work as convert refuses it and checked again when written, the bytes
// written whole or not at all, and every failure one line on stderr.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shpconv {

// Makes the output's bytes from the input; false with `error`, the reason
// in the user's words, when it cannot.
using MakeOutput = std::function<bool(std::vector<std::uint8_t>& bytes, std::string& error)>;

// Returns 0 when `output` was written; 1 with the reason on stderr for a
// missing input, one that is no regular file, an output that is the input,
// that is no regular file or that exists without `force`, a failure of
// `make`, or memory running out (said as "not enough memory to `verb` IN").
int RunFileToFile(const std::string& input, const std::string& output, bool force, const char* verb,
                  const MakeOutput& make);

}  // namespace shpconv
