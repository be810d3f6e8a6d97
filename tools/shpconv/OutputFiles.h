// Writing a command's output files all or nothing: each file goes to a
// temporary name beside its final one and is renamed into place only when
// every file has been written, so a failure leaves no partial output and
// replaces nothing. An interrupt waits until the set is whole (or gone).
#pragma once

#include <string>
#include <vector>

#include "fileimport/OutputFile.h"

namespace shpconv {

using fileimport::OutputFile;

// Writes `files`. Without `replace`, a file that already exists at its final
// path is not replaced and the whole write fails. On failure `error` says
// why and no temporary file is left; without `replace` no output file of the
// call is left either. With `replace`, a rename that fails half way can have
// replaced the files before it.
bool WriteOutputFiles(const std::vector<OutputFile>& files, bool replace, std::string& error);

}  // namespace shpconv
