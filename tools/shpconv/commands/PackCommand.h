// shpconv pack IN OUT: the compressed form of a plain SHP file.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace shpconv {

struct PackOptions {
  std::string input;
  std::string output;
  bool fast = false;   // one greedy pass in place of the smallest stream
  bool force = false;  // replace an existing OUT (a regular file that is not IN)
};

// Adds the subcommand and its options to `app`, read into `options`.
CLI::App* AddPackCommand(CLI::App& app, PackOptions& options);

// Compresses the plain SHP file `input` and writes the whole compressed
// file to `output`: 10 FB, the decoded size in three big-endian bytes, the
// commands and a stop command. Returns 0 when written; 1, with the reason on
// stderr and no output file, for a file that cannot be read, one over the
// unpacker's decoded limit, one already compressed or not a plain SHP file,
// a result over the unpacker's compressed limit; also, as unpack does, an
// OUT that is IN, that is no regular file, or that exists without `force`.
int RunPack(const PackOptions& options);

}  // namespace shpconv
