// The mesh pass's word on where each host mesh came from, kept as the
// writers' plain data: one entry per object that gave meshes, in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/MeshObjectSink.h"
#include "writers/FileObjects.h"

namespace fileimport {

class FileObjectRecorder final : public convert::MeshObjectSink {
 public:
  // Appends to `objects`, which must outlive the recorder.
  explicit FileObjectRecorder(writers::FileObjects& objects) : objects_(objects) {}

  void MeshCreated(std::int32_t number, std::string_view name, const float (&origin)[3],
                   const std::int32_t* cornerRecords, std::size_t cornerCount) override;

  // The host meshes told so far: the mesh indices run from 0 in that order.
  std::size_t meshCount() const { return meshCount_; }

 private:
  writers::FileObjects& objects_;
  std::size_t meshCount_ = 0;
};

}  // namespace fileimport
