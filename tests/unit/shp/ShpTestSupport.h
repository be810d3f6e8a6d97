// Shared pieces of the SHP input tests: the loader's boxes as the user sees
// them, a flat view of a loaded chunk list, and small file fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shp/ShpFile.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/ShpWriter.h"

namespace tests {

using Bytes = std::vector<std::uint8_t>;
using testsupport::RecordedBox;

// The loader's boxes as the prompt recorder records them.
inline RecordedBox RefusalBox() {
  return {testsupport::expected::kNotShpText, testsupport::expected::kLoadFailedCaption, 0x10};
}
inline RecordedBox NoticeBox() {
  return {testsupport::expected::kCompressedText, testsupport::expected::kCompressedCaption, 0x0};
}
inline RecordedBox OpenErrorBox(const std::string& path) {
  return {testsupport::expected::OpenErrorText(path), testsupport::expected::kLoadFailedCaption,
          0x10};
}

// One chunk of a loaded list, copied out so tests can compare whole lists.
struct ChunkView {
  std::int32_t kind = 0;
  std::int32_t recordSize = 0;
  std::int32_t recordCount = 0;
  Bytes records;
  bool operator==(const ChunkView& other) const {
    return kind == other.kind && recordSize == other.recordSize &&
           recordCount == other.recordCount && records == other.records;
  }
};

inline std::vector<ChunkView> ChunksOf(const shp::ShpChunk& head) {
  std::vector<ChunkView> chunks;
  for (const shp::ShpChunk* chunk = head.next; chunk; chunk = chunk->next) {
    ChunkView view{chunk->kind, chunk->recordSize, chunk->recordCount, {}};
    if (chunk->records) {
      view.records.assign(chunk->records.get(), chunk->records.get() + chunk->RecordBytes());
    }
    chunks.push_back(view);
  }
  return chunks;
}

// A small well-formed model: two objects, full and short faces.
inline Bytes SampleModel() {
  testsupport::shpwriter::Object crate = testsupport::shpwriter::OneFaceObject("crate", "wood");
  crate.origin[0] = 1.5f;
  testsupport::shpwriter::Object wheel;
  wheel.name = "wheel_dest";
  wheel.vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  wheel.faces = {testsupport::shpwriter::MakeFace(0, 0, 1, 2),
                 testsupport::shpwriter::MakeFace(1, 3, 1, 2)};
  wheel.textures = {"rubber", "rim"};
  wheel.shortFaces = true;
  return testsupport::shpwriter::WriteModel({crate, wheel});
}

}  // namespace tests
