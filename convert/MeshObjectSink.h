// Where each host mesh came from, for the imports outside the host: the
// host's model knows no objects, but a viewer or a modeller wants the parts
// by their names and pivots. The DLL has no sink, so its host calls stay
// what they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace convert {

class MeshObjectSink {
 public:
  virtual ~MeshObjectSink() = default;

  // Called once for each host mesh, right after the mesh pass created it.
  // `number` is its object's record in the object table (as the mesh pass
  // counts objects, debris dropped or not), `name` that record's name as
  // the file holds it (8-bit text, up to its NUL or its 68 bytes), `origin`
  // the record's origin. `cornerRecords` holds `cornerCount` numbers: the
  // vertex record each corner of the mesh's triangles names in the file, in
  // the host's triangle order and corner order (three per triangle), so that
  // a modeller can keep the file's own vertices where the host welds by
  // value. May throw std::bad_alloc, as the pass may.
  virtual void MeshCreated(std::int32_t number, std::string_view name, const float (&origin)[3],
                           const std::int32_t* cornerRecords, std::size_t cornerCount) = 0;
};

}  // namespace convert
