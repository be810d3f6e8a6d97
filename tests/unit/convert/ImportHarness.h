// The import as a test drives it: an SHP file written into a fresh working
// directory, the dialog answered with its path and the debris question with
// a scripted button, and convert::Run adding to an in-memory host model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ImportRun.h"
#include "hoststandin/Model.h"
#include "testsupport/ChunkBuilder.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/RecordedBoxes.h"
#include "testsupport/ScopedWorkDir.h"
#include "testsupport/ShpWriter.h"

namespace tests {

using Bytes = testsupport::shpwriter::Bytes;
using testsupport::RecordedBox;

using testsupport::expected::BadFaceBlockSizeBox;
using testsupport::expected::BadObjectDataBox;
using testsupport::expected::DebrisQuestion;
using testsupport::expected::OutOfMemoryBox;
using testsupport::expected::TooManyVerticesBox;

using testsupport::shpwriter::MakeFace;
using testsupport::shpwriter::OneFaceObject;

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
