// Paths as narrow text in the system's own encoding, the form that fopen,
// the loader and a Windows command line use (there the ANSI code page), and
// back. std::filesystem's own narrow forms differ from it on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace fileimport {

std::filesystem::path PathFromSystemText(const std::string& text);
std::string SystemTextOfPath(const std::filesystem::path& path);

}  // namespace fileimport
