/*
 * Carries one input through to one output, stopping with 1 at the first step that fails. The
 * callback makes the bytes in memory, so nothing is written before they are complete.
 */
#include "commands/FileToFile.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "Console.h"
#include "MissingInput.h"
#include "OutputFiles.h"
#include "fileimport/PathText.h"
#include "fileimport/RegularFile.h"
#include "os/Os.h"

namespace shpconv {
namespace {

int Fail(const std::string& message) {
  os::WriteText(stderr, "shpconv: " + EscapedControls(message) + "\n");
  return 1;
}

}  // namespace

int RunFileToFile(const std::string& input, const std::string& output, bool force, const char* verb,
                  const MakeOutput& make) {
  try {
    if (SaidMissing(input)) return 1;
    std::string error;
    if (!fileimport::CheckRegularFile(fileimport::PathFromText(input), input, error))
      return Fail(error);
    InputFiles inputs;
    inputs.Add(input);
    // Holds a pointer to `inputs`, which must therefore outlive both the early check and the
    // write.
    const WriteRules rules{force, input, &inputs};
    const std::filesystem::path outputPath = fileimport::PathFromText(output);
    // Refused before the work, and checked again when written.
    const std::string refusal = RefusalToWrite({outputPath}, rules);
    if (!refusal.empty()) return Fail(refusal);
    std::vector<std::uint8_t> bytes;
    if (!make(bytes, error)) return Fail(error);
    if (!WriteOutputFiles({{outputPath, std::move(bytes)}}, rules, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    // The message goes over in pieces, because joining them into a string could need the memory
    // that has just run out.
    WriteWithoutMemory(stderr, {"shpconv: not enough memory to ", verb, " ", input.c_str()});
    return 1;
  }
}

}  // namespace shpconv
