// The order in which a batch's files are converted: one after the other,
// or several at once on worker threads with the same lines and outputs.
#pragma once

#include <cstddef>
#include <vector>

#include "Console.h"
#include "batch/BatchConverter.h"
#include "batch/Target.h"
#include "commands/ConvertCommand.h"

namespace shpconv {

// Converts every input of `options` to its target (`threads` at once, or
// in turn for 1) and returns how many failed.
std::size_t ConvertBatch(const ConvertOptions& options, const std::vector<Target>& targets,
                         BatchConverter& converter, Console& console, std::size_t threads);

// -j, or one thread per core.
std::size_t JobsFor(const ConvertOptions& options);

}  // namespace shpconv
