// glTF 2.0 of an in-memory model in one default scene, one material per
// host material, and the materials' textures as PNG images. The meshes come
// in one of two layouts: the plug-in's, one node and glTF mesh with one
// triangle primitive per host mesh, or the file's objects, one node per
// object at its origin with one primitive per host mesh of that object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hoststandin/Model.h"
#include "writers/FileObjects.h"

namespace writers {

// The texture of one material, already encoded as PNG; no png means the
// material has none and keeps its colour only, unless it shares the image of
// an earlier material (one image and texture for all materials of one file).
struct GltfTexture {
  std::vector<std::uint8_t> png;
  std::string uri;  // the PNG's file name beside a .gltf (written as a URI); not used in a .glb
  int sameImageAs = -1;  // an earlier material whose png this one uses, or -1
};

enum class GltfLayout {
  Separate,  // .gltf: the buffer in a file of its own, images as files beside it
  Binary,    // .glb: the buffer and the images inside the one file
};

struct GltfDocument {
  std::string json;                  // the glTF JSON, UTF-8
  std::vector<std::uint8_t> buffer;  // the binary buffer, 4-byte aligned
  std::string error;                 // set when the model cannot be written as glTF
};

// Builds the JSON and the binary buffer of `model`. `textures` is indexed
// like model.materials (missing entries mean no texture). `bufferFileName` is
// the file name of the .bin in the Separate layout. Host v coordinates (origin at the
// bottom) become glTF's (origin at the top) as 1 - v. Fails, with `error`
// set, on a coordinate that is not finite (JSON has no NaN or infinity) and
// on a triangle that names a vertex its mesh does not have.
//
// Without `objects`, the plug-in's layout: node and mesh named as the host
// mesh, absolute positions. With them, one root node per object in their
// order: named as the object (Latin-1 as UTF-8), its translation the origin
// (left out at 0, 0, 0), extras {"shpObject": number}, and one mesh of the
// same name whose primitives are the object's host meshes, their positions
// less the origin. Fails too on an object that names a mesh the model does
// not have, or whose origin or positions relative to it are not finite.
GltfDocument BuildGltf(const model::Model& model, const std::vector<GltfTexture>& textures,
                       GltfLayout layout, const std::string& bufferFileName,
                       const FileObjects* objects = nullptr);

}  // namespace writers
