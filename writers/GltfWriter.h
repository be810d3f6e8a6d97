// glTF 2.0 of an in-memory model: one glTF mesh with one triangle primitive
// per host mesh, one node per mesh in one default scene, one material per
// host material, and the materials' textures as PNG images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Model.h"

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
GltfDocument BuildGltf(const model::Model& model, const std::vector<GltfTexture>& textures,
                       GltfLayout layout, const std::string& bufferFileName);

}  // namespace writers
