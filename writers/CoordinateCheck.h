// Coordinates that are not finite numbers: JSON has no NaN or infinity,
// and readers of OBJ take none either, so every writer refuses them alike.
#pragma once

#include <cstddef>
#include <string>

#include "hoststandin/Model.h"

namespace writers {

// `mesh` (number `index` of its model) as messages name it.
std::string MeshLabel(const model::Mesh& mesh, std::size_t index);

// Why `mesh` cannot be written: "mesh N ("name") has a coordinate that is
// not a finite number" for a position or texture coordinate that is NaN or
// infinite; empty when it has none.
std::string NonFiniteCoordinate(const model::Mesh& mesh, std::size_t index);

}  // namespace writers
