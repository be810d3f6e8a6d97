// Shared pieces of the SHP input tests: the loader's boxes, a flat view of a loaded chunk list, and
// small file fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shp/ShpFile.h"
#include "testsupport/RecordedBoxes.h"
#include "testsupport/SampleModel.h"

namespace tests {

using Bytes = std::vector<std::uint8_t>;
using testsupport::RecordedBox;

using testsupport::expected::NoticeBox;
using testsupport::expected::OpenErrorBox;
using testsupport::expected::RefusalBox;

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

using testsupport::SampleModel;

}  // namespace tests
