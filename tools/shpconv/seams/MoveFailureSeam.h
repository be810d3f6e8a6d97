// A fault seam for the tests, inert unless the environment variable
// SHPCONV_TEST_LOSE_TEMPORARY is set: with the value NAME, the temporary of
// the output file named NAME is removed just before it is moved into
// place, as another process could have done, so that the move fails as a
// real one does and the tests can see what a set that fails half way
// leaves.
#pragma once

#include <filesystem>

namespace shpconv {

void MoveFailureSeam(const std::filesystem::path& output, const std::filesystem::path& temporary);

}  // namespace shpconv
