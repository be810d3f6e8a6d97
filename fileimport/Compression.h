// The compressed form of SHP files for the faces: unpacking a file whole,
// within the unpacker's limits, with the reason in the user's words when
// it cannot be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fileimport {

// Gives a directory of the caller's for a copy of the input, or false with
// `failure` set; asked only for an input the decoder cannot name by its
// path (on Windows a name with no exact ANSI form).
using WorkDirMaker = std::function<bool(std::filesystem::path& workDir, std::string& failure)>;

// Decodes the compressed file `input` (text, see PathText.h) into `bytes`.
// False, with `failure` naming the file and why, when it cannot be read,
// is too large, is malformed, decodes past the limit or memory is short.
bool UnpackShp(const std::string& input, const WorkDirMaker& workDir,
               std::vector<std::uint8_t>& bytes, std::string& failure);

}  // namespace fileimport
