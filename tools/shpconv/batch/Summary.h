// The line that tells what one converted file became.
#pragma once

#include <string>

#include "batch/Target.h"
#include "fileimport/ModelExport.h"
#include "hoststandin/Model.h"

namespace shpconv {

// "IN -> OUT: N meshes, N vertices, N triangles, N materials, N of N
// textures found", and when an existing output was kept, which one.
std::string Summary(const std::string& input, const Target& target, const model::Model& model,
                    const fileimport::ExportResult& exported);

}  // namespace shpconv
