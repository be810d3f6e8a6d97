// Where one input of a batch is written, and in which format.
#pragma once

#include <filesystem>

#include "fileimport/OutputFormat.h"

namespace shpconv {

struct Target {
  std::filesystem::path output;  // as the user will read it
  const fileimport::OutputFormat* format = &fileimport::DefaultOutputFormat();
  // Files dropped on the program: the output that was there already and is
  // kept, `output` being the next free name beside it; empty otherwise.
  std::filesystem::path keptExisting;
};

}  // namespace shpconv
