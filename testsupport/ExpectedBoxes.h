// The boxes the import shows, as the tests expect them: every text and
// caption written out here, on purpose apart from the product's own
// constants, so that a changed text in the product fails a test instead of
// changing the expectation with it. Each test binary makes its own form of
// a box from them (with its style, or its buttons and icon).
#pragma once

#include <string>

namespace testsupport::expected {

// The loader's.
constexpr const char* kLoadFailedCaption = "Something went wrong...";
constexpr const char* kNotShpText =
    "The file you attempted to load doesn't appear to be a compressed or uncompressed SHP file!";
constexpr const char* kCompressedCaption = "Compressed SHP file?";
constexpr const char* kCompressedText =
    "The file you attempted to load is compressed. I'll uncompress it, check if it's a SHP file "
    "and load it if possible";
inline std::string OpenErrorText(const std::string& path) {
  return "Error opening " + path + "!";
}

// The import run's.
constexpr const char* kDebrisCaption = "Debris information";
constexpr const char* kDebrisText = "Should debris meshes be discarded from conversion?";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kBadFaceBlockSizeText =
    "Non-standard face block size found, i'm bailing out to avoid problems!";
constexpr const char* kBadObjectDataText =
    "Damaged object data found, i'm bailing out to avoid problems!";
constexpr const char* kTooManyVerticesCaption = "Error!";
constexpr const char* kTooManyVerticesText = "Too many vertices!";
constexpr const char* kOutOfMemoryText = "Not enough memory to import this file!";

// A box as one line, "Caption: text", as shpconv prints it and the hosts
// outside the modeller report it.
inline std::string Line(const std::string& caption, const std::string& text) {
  return caption + ": " + text;
}

}  // namespace testsupport::expected
