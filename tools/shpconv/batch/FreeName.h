// Files dropped on the program cannot be given --force, nor can the user
// answer "already exists": an existing output is kept, and the new one
// takes the next free name beside it as Explorer names copies
// ("cottage (2).glb").
#pragma once

#include <filesystem>
#include <set>
#include <vector>

#include "batch/Target.h"

namespace shpconv {

// Gives each target whose output (or a companion of it) exists, or that an
// earlier target of `targets` takes already, the next free name, and notes
// in it the name it kept. Names compare as the system's do.
void TakeFreeNames(std::vector<Target>& targets);

}  // namespace shpconv
