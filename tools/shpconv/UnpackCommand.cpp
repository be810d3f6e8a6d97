/*
 * Decodes one compressed input file to one output file and returns 0, or 1 after a message on
 * stderr. RunUnpack tests the input's kind, then whether the output may be written, then decodes,
 * then writes, and the first step that fails ends the run. Reason turns a decoding status into the
 * message, and Fail prints it.
 */
#include "UnpackCommand.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Console.h"
#include "InputKind.h"
#include "OutputFiles.h"
#include "PrivateImport.h"
#include "os/Os.h"
#include "shp/CompressedFile.h"
#include "shp/ShpFile.h"

namespace shpconv {
namespace {

int Fail(const std::string& message) {
  os::WriteText(stderr, "shpconv: " + EscapedControls(message) + "\n");
  return 1;
}

// Why `input` was not unpacked, in the user's words.
std::string Reason(const std::string& input, const shp::UnpackResult& result) {
  // Decoded, which RunUnpack never passes, and a status without a case here both reach the general
  // text after the switch.
  switch (result.status) {
    case shp::UnpackStatus::Decoded:
      break;
    case shp::UnpackStatus::CannotOpen:
      // A systemError of 0 means no cause is known, so the message ends after the input's name.
      return "cannot open " + input +
             (result.systemError != 0 ? std::string(": ") + std::strerror(result.systemError)
                                      : std::string());
    case shp::UnpackStatus::TooLarge:
      return input + ": a compressed file may hold at most " +
             std::to_string(ShpFile::kMaxCompressedBytes) + " bytes; not unpacked";
    case shp::UnpackStatus::Malformed:
      return input +
             ": not a complete compressed stream (it ends early or copies from before its "
             "start); not unpacked";
    case shp::UnpackStatus::OutputTooLong:
      return input + ": it decodes to more than " + std::to_string(ShpFile::kMaxDecodedBytes) +
             " bytes; not unpacked";
    case shp::UnpackStatus::NoMemory:
      return "not enough memory to unpack " + input;
  }
  return input + ": not unpacked";
}

}  // namespace

int RunUnpack(const UnpackOptions& options) {
  try {
    std::string kindError;
    if (!CheckRegularFile(options.input, kindError)) return Fail(kindError);
    InputFiles inputs;
    inputs.Add(options.input);
    // The rules hold a pointer to `inputs`, which must therefore outlive both uses of them.
    const WriteRules rules{options.force, options.input, &inputs};
    const std::filesystem::path output = os::PathFromText(options.output);
    // Refused before the decoding, and checked again when written.
    const std::string refusal = RefusalToWrite({output}, rules);
    if (!refusal.empty()) return Fail(refusal);
    const shp::UnpackResult result = DecodeInputFile(options.input);
    if (result.status != shp::UnpackStatus::Decoded) return Fail(Reason(options.input, result));
    // The decoded bytes are copied because the writer takes a vector. `result` keeps its own
    // buffer until the return, so both are in memory at once, and a failed allocation here ends in
    // the handler below.
    std::vector<std::uint8_t> bytes(result.bytes.get(), result.bytes.get() + result.size);
    std::string error;
    if (!WriteOutputFiles({{output, std::move(bytes)}}, rules, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    // The message goes out in pieces, as joining them into a string could run out of memory again.
    WriteWithoutMemory(stderr, {"shpconv: not enough memory to unpack ", options.input.c_str()});
    return 1;
  }
}

}  // namespace shpconv
