/*
 * Builds a file in memory by appending to one byte buffer, so the order of calls is the order of
 * the chunks. The list methods turn their arguments into records, take the count from the number
 * of items and pass both to Chunk. Each call returns the builder, so calls can be chained, and
 * nothing checks that the sequence makes a valid file.
 */
#include "testsupport/ChunkBuilder.h"

#include "shp/ShpLayout.h"

namespace testsupport {
namespace {

std::uint32_t Count(std::size_t n) {
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Ties the default stride in the header to the importer's own constant, so a change to either one
// alone stops the build.
static_assert(ChunkBuilder::kObjectRecordBytes == shp::object_record::kMinBytes,
              "the object table's records as the importer reads them");

std::uint32_t FaceRecordBytes(FaceForm form) {
  return form == FaceForm::kFull ? shp::face_record::kFullBytes : shp::face_record::kShortBytes;
}

ChunkBuilder& ChunkBuilder::Chunk(std::uint32_t kind, std::uint32_t recordSize,
                                  std::uint32_t recordCount, const Bytes& records) {
  testsupport::shpwriter::PutChunk(bytes_, kind, recordSize, recordCount, records);
  return *this;
}

ChunkBuilder& ChunkBuilder::ObjectTable(const std::vector<testsupport::shpwriter::Object>& objects,
                                        std::uint32_t stride) {
  return Chunk(chunk_kind::kObjectTable, stride, Count(objects.size()),
               testsupport::shpwriter::ObjectRecords(objects, stride));
}

ChunkBuilder& ChunkBuilder::ObjectTableOf(const std::vector<std::string>& names) {
  return ObjectTable(testsupport::shpwriter::ObjectsNamed(names));
}

// Size and count are both 0 and no records are passed, so this chunk carries no data of its own.
ChunkBuilder& ChunkBuilder::ObjectStart() {
  return Chunk(chunk_kind::kObjectStart, 0, 0);
}

ChunkBuilder& ChunkBuilder::VertexList(const std::vector<std::vector<float>>& vertices) {
  return Chunk(chunk_kind::kVertexList, shp::vertex_record::kStride, Count(vertices.size()),
               testsupport::shpwriter::VertexRecords(vertices));
}

ChunkBuilder& ChunkBuilder::FaceList(const std::vector<testsupport::shpwriter::Face>& faces,
                                     FaceForm form) {
  // The size in the header and the layout of the records both follow from the form, so the two
  // have to change together.
  return Chunk(chunk_kind::kFaceList, FaceRecordBytes(form), Count(faces.size()),
               testsupport::shpwriter::FaceRecords(faces, form == FaceForm::kShort));
}

ChunkBuilder& ChunkBuilder::FaceListOfSize(std::uint32_t recordSize,
                                           const std::vector<testsupport::shpwriter::Face>& faces) {
  Bytes records;
  for (const testsupport::shpwriter::Face& face : faces) {
    // Each face is made into a record by itself, so that the resize cuts or pads every record and
    // not just the end of the list. Two faces at size 100 give 200 bytes, the second starting at
    // byte 100.
    Bytes record = testsupport::shpwriter::FaceRecords({face}, false);
    record.resize(recordSize, 0);
    records.insert(records.end(), record.begin(), record.end());
  }
  return Chunk(chunk_kind::kFaceList, recordSize, Count(faces.size()), records);
}

ChunkBuilder& ChunkBuilder::TextureList(const std::vector<std::string>& names) {
  return Chunk(chunk_kind::kTextureList, shp::texture_record::kStride, Count(names.size()),
               testsupport::shpwriter::TextureRecords(names));
}

ChunkBuilder& ChunkBuilder::Object(const testsupport::shpwriter::Object& object) {
  testsupport::shpwriter::PutObject(bytes_, object);
  return *this;
}

ChunkBuilder& ChunkBuilder::EndMarker() {
  testsupport::shpwriter::PutEndMarker(bytes_);
  return *this;
}

}  // namespace testsupport
