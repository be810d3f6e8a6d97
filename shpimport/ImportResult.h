// What one shpimport_open hands out: the import's messages and, when it
// succeeded, its materials and meshes flattened into arrays, so that every
// accessor of the C interface is a plain lookup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileimport/ImportReport.h"
#include "hoststandin/Model.h"
#include "shpimport/Parts.h"
#include "shpimport/shpimport.h"
#include "writers/FileObjects.h"

struct shpimport_result {
  struct Material {
    std::string name;
    std::string bitmap;
    std::string bitmapPath;  // UTF-8; empty when the bitmap is not found
  };
  struct Mesh {
    std::string name;
    int material = -1;
    int vertexCount = 0;
    int triangleCount = 0;
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> uvs;        // u, v per vertex
    std::vector<std::uint16_t> triangles;
    int object = -1;  // index in `objects`
    // The file's vertex record of each triangle corner (3 * triangleCount).
    std::vector<std::int32_t> cornerRecords;
  };
  struct Object {
    std::string name;  // UTF-8
    int number = 0;
    float origin[3] = {0, 0, 0};
  };

  bool ok = false;
  std::string failure;
  // Points into `failure`, or to a fixed text when even that could not be
  // stored.
  const char* failureText = "";
  std::vector<fileimport::Message> messageTexts;
  std::vector<shpimport_message> messages;  // point into messageTexts
  std::vector<Material> materials;
  std::vector<Mesh> meshes;
  std::vector<Object> objects;
  // Of the last shpimport_build_parts: the parts, their views, and why it
  // failed.
  std::vector<shpimport::Part> parts;
  std::vector<shpimport_part> partViews;
  std::string partsFailure;
  // Points into `partsFailure`, or to a fixed text when memory ran out.
  const char* partsFailureText = "";
};

namespace shpimport {

// Fills `result` from the finished import: the messages always, the model
// and its objects when the import succeeded. Material bitmaps are looked
// for in `inputDirectory`. May throw std::bad_alloc.
void FillResult(const model::Model& model, const writers::FileObjects& objects,
                fileimport::ImportReport&& report, bool imported,
                const std::string& inputDirectoryUtf8, shpimport_result& result);

// Sets the failure of `result`, keeping a fixed text if the given one
// cannot be stored. Never throws.
void SetFailure(shpimport_result& result, const char* text) noexcept;

}  // namespace shpimport
