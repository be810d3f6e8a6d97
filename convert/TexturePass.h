// The texture pass: one host material per distinct texture name.
#pragma once

#include "convert/ImportState.h"

namespace convert {

// Fills state.textures with the names of each object's first TextureList, in
// order of first appearance. A TextureList before any ObjectStart counts as
// its object's first. Records that are not whole in the chunk's data are
// not read; a name without a NUL ends at its record's end. The debris choice
// is not consulted. May throw std::bad_alloc.
void CollectTextureNames(ImportState& state);

// Creates one host material per table entry, in table order: all colours
// 1.0, the entry as its name, the entry plus ".bmp" as its diffuse texture.
// May throw std::bad_alloc.
void CreateMaterials(ImportState& state);

}  // namespace convert
