// The one main of the programs that write fixture files into a directory
// (the bundled examples, the web page's and the Blender add-on's test
// models):
//   PROGRAM DIRECTORY
// Header-only, so that the web build's generators, built for node, need no
// library of the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/FileBytes.h"

namespace testsupport {

// Each file's name in the directory and its bytes.
using FixtureFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Makes the directory argv[1] (if need be) and writes `files()` into it.
// 0 when all were written; 1, naming the file, at the first that was not;
// 2 for a wrong command line.
inline int FixtureMain(int argc, char** argv, const char* program, FixtureFiles (*files)()) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", program);
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  for (const auto& [name, bytes] : files()) {
    const std::filesystem::path path = directory / name;
    if (!WriteFileBytes(path, bytes)) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, path.string().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace testsupport
