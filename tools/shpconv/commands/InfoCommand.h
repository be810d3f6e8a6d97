// shpconv info [--json] FILE: the chunk list that the loader builds, and
// the objects in it as the import numbers them.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace shpconv {

struct InfoOptions {
  std::string input;
  bool json = false;
};

// Adds the subcommand and its options to `app`, read into `options`.
CLI::App* AddInfoCommand(CLI::App& app, InfoOptions& options);

// Prints the chunk list on stdout and the loader's boxes on stderr. Returns
// 0 when the load succeeded (an empty list without a box included), 1 when
// the loader refused the file or could not open it.
int RunInfo(const InfoOptions& options);

}  // namespace shpconv
