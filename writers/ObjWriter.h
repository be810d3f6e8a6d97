// Wavefront OBJ and MTL text of an in-memory model, exactly as the host holds
// it: meshes, vertices, triangles and materials in host order, nothing
// welded, reordered or dropped. Names are written with each blank (space,
// tab, line break) and control character as "_", since OBJ readers end a
// name at a blank and no text of the model may start a line of its own.
// Floats are printed with "%.9g" so that they read back to the same
// single-precision values.
#pragma once

#include <string>
#include <vector>

#include "hoststandin/Model.h"
#include "writers/FileObjects.h"

namespace writers {

// The OBJ text: "mtllib <mtlFileName>", then per mesh "o", "usemtl" (only
// when its material index names a material), its "v" lines, its "vt" lines
// and its "f a/a b/b c/c" lines, indices 1-based over the whole file.
// With `objects`, "o" names each object once, before its meshes (in its
// order), each mesh with its own "usemtl"; positions stay absolute, since
// OBJ has no pivots. A mesh the model does not have is passed over.
std::string ObjText(const model::Model& model, const std::string& mtlFileName,
                    const FileObjects* objects = nullptr);

// The MTL text: per material "newmtl", "Ka", "Kd", "Ks", "d" (diffuse alpha)
// and "map_Kd" with its diffuse texture file (left out when it has none).
// `texturePaths`, indexed like model.materials, gives the path map_Kd names
// (control characters written as "_"); an empty or missing entry names the
// material's own file as a bare name in the MTL's folder: its last part
// only, without a drive, a ".." turned into "._".
std::string MtlText(const model::Model& model, const std::vector<std::string>& texturePaths = {});

}  // namespace writers
