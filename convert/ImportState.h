// The state of one import run, shared by the texture pass and the mesh
// pass. The run creates it after the debris question; its tables start
// empty and are reused from one object or mesh to the next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "convert/CornerCache.h"
#include "convert/FaceBucket.h"
#include "convert/MeshObjectSink.h"
#include "convert/TextureTable.h"
#include "convert/TriangleList.h"
#include "convert/WeldTable.h"
#include "host/zkModelLib.h"
#include "shp/ShpFile.h"

namespace convert {

struct ImportState {
  ImportState(zkModel hostModel, const shp::ShpFile& loaded, bool dropDebris)
      : model(hostModel), file(loaded), dropDebris(dropDebris) {}
  ImportState(const ImportState&) = delete;
  ImportState& operator=(const ImportState&) = delete;

  zkModel model;
  const shp::ShpFile& file;      // owned by the run, which outlives this state
  bool dropDebris;               // the user answered Yes to the debris question
  std::int32_t meshCounter = 0;  // numbers the meshes of this run, from 0
  // Told the object of each host mesh; null in the DLL.
  MeshObjectSink* meshObjects = nullptr;

  TextureTable textures;
  // Working tables of the mesh pass.
  std::array<FaceBucket, kSlotCount> buckets;
  WeldTable weld;
  CornerCache corners;  // in front of `weld`
  TriangleList triangles;
  // Each triangle corner's vertex record, beside `triangles`; kept only
  // when there is a sink to tell.
  std::vector<std::int32_t> cornerRecords;
};

}  // namespace convert
