// Texture image names across the outputs of one run. Each output names its
// PNGs after itself and the texture ("a" and "b_c" give "a_b_c.png"), so two
// outputs in one folder can come to one name ("a_b" and "c" give it too).
// Every file a run writes has one owner: the later output's image is given
// a name of its own, and its .gltf points at that.
#pragma once

#include <filesystem>
#include <functional>

#include "fileimport/ModelExport.h"

namespace fileimport {

// Renames each texture image of `result` (see ExportResult::textureFiles)
// that `writtenThisRun` says an earlier output of the run wrote, to the
// first "<stem>-N.png" (N from 2) that nothing of the run wrote, no file
// of `result` has and no file on disk holds, and rewrites the .gltf's
// reference to it. Names that only existed before the run stay: they are
// the user's, refused or replaced as the run's rules say. May throw
// std::bad_alloc.
void GiveTexturesNamesOfTheirOwn(
    ExportResult& result, const std::function<bool(const std::filesystem::path&)>& writtenThisRun);

}  // namespace fileimport
