// The import as a test drives it: an SHP file written into a fresh working
// directory, the dialog answered with its path and the debris question with
// a scripted button, and convert::Run adding to an in-memory host model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ImportRun.h"
#include "model/Model.h"
#include "testsupport/ChunkBuilder.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/ScopedWorkDir.h"
#include "testsupport/ShpWriter.h"

namespace tests {

using Bytes = testsupport::shpwriter::Bytes;
using testsupport::RecordedBox;

// The run's boxes as the prompt recorder records them.
inline RecordedBox DebrisQuestion() {
  return {testsupport::expected::kDebrisText, testsupport::expected::kDebrisCaption, 0x4};
}
inline RecordedBox BadFaceBlockSizeBox() {
  return {testsupport::expected::kBadFaceBlockSizeText, testsupport::expected::kErrorCaption, 0x10};
}
inline RecordedBox TooManyVerticesBox() {
  return {testsupport::expected::kTooManyVerticesText,
          testsupport::expected::kTooManyVerticesCaption, 0x0};
}
inline RecordedBox BadObjectDataBox() {
  return {testsupport::expected::kBadObjectDataText, testsupport::expected::kErrorCaption, 0x10};
}
inline RecordedBox OutOfMemoryBox() {
  return {testsupport::expected::kOutOfMemoryText, testsupport::expected::kErrorCaption, 0x10};
}

// A full-form face of `slot` over three vertex records, uv all 0.
inline testsupport::shpwriter::Face MakeFace(std::int32_t slot, std::int32_t a, std::int32_t b,
                                             std::int32_t c) {
  testsupport::shpwriter::Face face;
  face.slot = slot;
  face.vertex[0] = a;
  face.vertex[1] = b;
  face.vertex[2] = c;
  return face;
}

// An object of three vertices and one face of slot 0 with texture `texture`.
inline testsupport::shpwriter::Object OneFaceObject(const std::string& name,
                                                    const std::string& texture = "skin") {
  testsupport::shpwriter::Object object;
  object.name = name;
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  object.faces = {MakeFace(0, 0, 1, 2)};
  object.textures = {texture};
  return object;
}

// The object table's records for objects of these names, origins at 0.
inline Bytes ObjectTableRecords(const std::vector<std::string>& names) {
  std::vector<testsupport::shpwriter::Object> objects(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) objects[i].name = names[i];
  return testsupport::shpwriter::ObjectRecords(objects);
}

class ImportTest : public ::testing::Test {
 protected:
  testsupport::ScopedWorkDir dir;
  testsupport::PromptRecorder prompts;
  model::Model host;

  std::string InputPath() const { return (dir.path() / "input.shp").string(); }

  // Writes `file`, answers the dialog with it and the debris question with
  // `debrisAnswer`, and runs the import into `host`.
  int Import(const Bytes& file, int debrisAnswer = IDNO) {
    testsupport::WriteFileBytes(InputPath(), file);
    prompts.chosenFiles.push_back(InputPath());
    prompts.answers.push_back(debrisAnswer);
    return convert::Run(model::ToHandle(host));
  }

  int Import(const std::vector<testsupport::shpwriter::Object>& objects, int debrisAnswer = IDNO) {
    return Import(testsupport::shpwriter::WriteModel(objects), debrisAnswer);
  }

  std::vector<std::string> MeshNames() const {
    std::vector<std::string> names;
    for (const model::Mesh& mesh : host.meshes) names.push_back(mesh.name);
    return names;
  }

  std::vector<std::string> MaterialNames() const {
    std::vector<std::string> names;
    for (const model::Material& material : host.materials) names.push_back(material.name);
    return names;
  }
};

}  // namespace tests
