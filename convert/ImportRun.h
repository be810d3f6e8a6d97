// The import run: what the plug-in's Run does each time the user picks the
// import in the host. Every other host of the import (shpconv, shpimport,
// the web module) calls it through fileimport::ImportShp, and the tests,
// benchmarks and fuzz targets call it directly, with the dialogs going to
// the platform's prompt handler.
#pragma once

#include "convert/MeshObjectSink.h"
#include "host/zkModelLib.h"

namespace convert {

// Asks for an SHP file, loads it, asks whether debris is to be dropped and
// adds one material per distinct texture name and one welded mesh per
// object and texture slot to `model`. Returns 0 when the dialog was
// cancelled (nothing done) or the import finished; -1 for a null model
// (nothing shown), an empty chunk list (the loader has told why), or a
// failure of the mesh pass or memory that could not be had (after its box).
// There is no rollback: what reached the host before a failure stays. The
// loaded file is released before returning. Never throws.
int Run(zkModel model) noexcept;

// The same, with `meshObjects` (when not null) told the object of each mesh
// added; the host calls are those of Run(model).
int Run(zkModel model, MeshObjectSink* meshObjects) noexcept;

}  // namespace convert
