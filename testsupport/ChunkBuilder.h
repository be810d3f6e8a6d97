// Plain SHP files for fixtures, chunk by chunk, in the order the calls come:
// the chunks the import reads by name, each sized from its records, and any
// other chunk as raw bytes for damaged or unusual files. The records come
// from tools/ShpWriter.h, which the bundled examples are written with too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/ShpWriter.h"

namespace testsupport {

using Bytes = testsupport::shpwriter::Bytes;
namespace chunk_kind = testsupport::shpwriter::kind;

// The two forms of face record: 80 bytes with the winding, 72 without.
enum class FaceForm { kFull, kShort };
std::uint32_t FaceRecordBytes(FaceForm form);

class ChunkBuilder {
 public:
  // A chunk header and `records` as given; their length need not match it.
  ChunkBuilder& Chunk(std::uint32_t kind, std::uint32_t recordSize, std::uint32_t recordCount,
                      const Bytes& records = {});

  // The objects' names and origins, `stride` bytes a record.
  ChunkBuilder& ObjectTable(const std::vector<testsupport::shpwriter::Object>& objects,
                            std::uint32_t stride = kObjectRecordBytes);
  // Objects of these names, origins at 0.
  ChunkBuilder& ObjectTableOf(const std::vector<std::string>& names);
  ChunkBuilder& ObjectStart();
  ChunkBuilder& VertexList(const std::vector<std::vector<float>>& vertices);
  ChunkBuilder& FaceList(const std::vector<testsupport::shpwriter::Face>& faces,
                         FaceForm form = FaceForm::kFull);
  // Face records of `recordSize` bytes: the full form cut, or padded with
  // zeros.
  ChunkBuilder& FaceListOfSize(std::uint32_t recordSize,
                               const std::vector<testsupport::shpwriter::Face>& faces);
  ChunkBuilder& TextureList(const std::vector<std::string>& names);
  // ObjectStart, VertexList, FaceList in the object's form, TextureList.
  ChunkBuilder& Object(const testsupport::shpwriter::Object& object);
  ChunkBuilder& EndMarker();

  const Bytes& bytes() const { return bytes_; }
  operator const Bytes&() const { return bytes_; }

  static constexpr std::uint32_t kObjectRecordBytes = 80;

 private:
  Bytes bytes_;
};

}  // namespace testsupport
