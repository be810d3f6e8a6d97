/*
 * Packs one SHP file into a compressed one. The checks that need no packing come first, the packed
 * bytes stay in memory, and the output is written only once packing has succeeded. Whatever goes
 * wrong on the way becomes one line on stderr through Fail and the status 1.
 */
#include "PackCommand.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "InputKind.h"
#include "OutputFiles.h"
#include "fileimport/PackShp.h"
#include "os/Os.h"
#include "shp/ShpFile.h"

namespace shpconv {
namespace {

int Fail(const std::string& message) {
  os::WriteText(stderr, "shpconv: " + message + "\n");
  return 1;
}

// Why `input` was not packed, in the user's words.
std::string Reason(const std::string& input, const fileimport::PackResult& result) {
  using fileimport::PackStatus;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new status. Packed, or a value without a case, ends at the general line after the switch.
  switch (result.status) {
    case PackStatus::Packed:
      break;
    case PackStatus::CannotOpen:
      // With systemError 0 no reason is added, as strerror(0) would append a text such as
      // "Success" to a failure.
      return "cannot open " + input +
             (result.systemError != 0 ? std::string(": ") + std::strerror(result.systemError)
                                      : std::string());
    case PackStatus::InputTooLarge:
      return input + ": a compressed file may decode to at most " +
             std::to_string(ShpFile::kMaxDecodedBytes) + " bytes; not packed";
    case PackStatus::AlreadyCompressed:
      return input + ": already compressed (it begins with 10 FB); not packed";
    case PackStatus::NotPlainShp:
      return input +
             ": not a plain SHP file (it does not end in the end marker FF FF 00 00 00 00); "
             "not packed";
    case PackStatus::OutputTooLarge:
      return input + ": its compressed form would be over the " +
             std::to_string(ShpFile::kMaxCompressedBytes) +
             " bytes a compressed file may hold; not packed";
    case PackStatus::NoMemory:
      return "not enough memory to pack " + input;
  }
  return input + ": not packed";
}

}  // namespace

int RunPack(const PackOptions& options) {
  try {
    std::string kindError;
    if (!CheckRegularFile(options.input, kindError)) return Fail(kindError);
    InputFiles inputs;
    inputs.Add(options.input);
    // Holds a pointer to the local `inputs`, which must therefore outlive both the early check and
    // the write.
    const WriteRules rules{options.force, options.input, &inputs};
    const std::filesystem::path output = os::PathFromText(options.output);
    // Refused before the packing, and checked again when written.
    const std::string refusal = RefusalToWrite({output}, rules);
    if (!refusal.empty()) return Fail(refusal);
    fileimport::PackResult result =
        fileimport::PackShpFile(os::PathFromText(options.input),
                                options.fast ? shp::PackMode::Fast : shp::PackMode::Smallest);
    if (result.status != fileimport::PackStatus::Packed) return Fail(Reason(options.input, result));
    std::string error;
    if (!WriteOutputFiles({{output, std::move(result.bytes)}}, rules, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    // Catches what the checks, the packing or the writing throw; PackShpFile can also report the
    // shortage itself as NoMemory, and Reason then gives the same words.
    return Fail("not enough memory to pack " + options.input);
  }
}

}  // namespace shpconv
