// Paths as text across the import's interfaces (requests, messages, the
// command line): on Windows UTF-8, so that every name the system allows
// gets through as it was typed; elsewhere the bytes the system has. The
// loader's fopen takes a third form, LoaderPathOf's. (std::filesystem's own
// narrow forms on Windows are the ANSI code page, with best-fit letters.)
#pragma once

#include <filesystem>
#include <string>

namespace fileimport {

// Text that is no valid UTF-8 gets U+FFFD for each bad byte on Windows.
std::filesystem::path PathFromText(const std::string& text);
// False on Windows for text that is no valid UTF-8; true elsewhere.
bool IsValidPathText(const std::string& text);
std::string TextOfPath(const std::filesystem::path& path);

// The narrow path by which the loader's fopen opens `path`. On Windows that
// is the ANSI form, only when every character has one exactly: a best-fit
// letter ("L" for "Ł") or the default character would name another file,
// or none. False when there is none.
bool LoaderPathOf(const std::filesystem::path& path, std::string& narrow);

}  // namespace fileimport
