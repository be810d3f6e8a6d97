// shpconv unpack IN OUT: the decoded bytes of a compressed SHP file.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace shpconv {

struct UnpackOptions {
  std::string input;
  std::string output;
  bool force = false;  // replace an existing OUT (a regular file that is not IN)
};

// Adds the subcommand and its options to `app`, read into `options`.
CLI::App* AddUnpackCommand(CLI::App& app, UnpackOptions& options);

// Decodes `input` with DecodeBlock, whatever its flags and signature bytes,
// and writes exactly the decoded bytes to `output`. Returns 0 when written;
// 1, with the reason on stderr and no output file, for what the loader's
// unpack refuses: a file it cannot read, one over the compressed size
// limit, or a stream that is malformed or decodes past the decoded limit;
// also, as convert does, an OUT that is IN, that is no regular file, or
// that exists when `force` is not set.
int RunUnpack(const UnpackOptions& options);

}  // namespace shpconv
