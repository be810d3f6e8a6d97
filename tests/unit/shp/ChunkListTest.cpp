// The plain chunk file as read into the chunk list: header fields, record
// data, the object-table link, the end marker, and files whose chunks do
// not add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ShpTestSupport.h"
#include "testsupport/ChunkBuilder.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

using tests::Bytes;
using tests::ChunkView;
using testsupport::shpwriter::PutChunk;
using testsupport::shpwriter::PutEndMarker;
namespace kind = testsupport::chunk_kind;

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

Stream StreamOf(const Bytes& bytes) {
  Stream stream(std::tmpfile());
  if (stream) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    std::rewind(stream.get());
  }
  return stream;
}

// Loads `bytes` as the file "model.shp" of a fresh directory.
struct LoadedFile {
  testsupport::ScopedWorkDir dir;
  testsupport::PromptRecorder prompts;
  std::unique_ptr<shp::ShpFile> file;
  explicit LoadedFile(const Bytes& bytes) {
    testsupport::WriteFileBytes("model.shp", bytes);
    file = std::make_unique<shp::ShpFile>("model.shp");
  }
};

Bytes Pattern(std::size_t count, std::uint8_t seed) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

TEST(ChunkList, HeaderFieldsAreZeroExtendedAndRecordsFollowThem) {
  Bytes file = {0x04, 0x00, 0x50, 0x00, 0x02, 0x00};  // kind 4, size 80, count 2
  const Bytes vertices = Pattern(160, 1);
  file.insert(file.end(), vertices.begin(), vertices.end());
  PutChunk(file, 0xFFFE, 0xFFFF, 0);  // high bits must not turn negative
  PutEndMarker(file);

  LoadedFile loaded(file);
  EXPECT_TRUE(loaded.prompts.boxes.empty());
  const std::vector<ChunkView> expected = {{4, 80, 2, vertices}, {0xFFFE, 0xFFFF, 0, {}}};
  EXPECT_EQ(tests::ChunksOf(*loaded.file), expected);
  EXPECT_EQ(loaded.file->tail, loaded.file->next->next);
  EXPECT_EQ(loaded.file->objectTable, nullptr);
}

TEST(ChunkList, EmptyChunksTakeOnlyTheirHeaderAndUnknownKindsStayInPlace) {
  Bytes file;
  PutChunk(file, kind::kObjectStart, 0, 5);  // records of size 0
  PutChunk(file, 7, 9, 0);                   // no records
  PutChunk(file, kind::kVertexList, 32, 3, Pattern(96, 3));
  PutChunk(file, 3, 2, 1, {0xAB, 0xCD});
  PutChunk(file, 0xFB10, 0, 0);
  PutEndMarker(file);

  LoadedFile loaded(file);
  const std::vector<ChunkView> expected = {{2, 0, 5, {}},
                                           {7, 9, 0, {}},
                                           {4, 32, 3, Pattern(96, 3)},
                                           {3, 2, 1, {0xAB, 0xCD}},
                                           {0xFB10, 0, 0, {}}};
  EXPECT_EQ(tests::ChunksOf(*loaded.file), expected);
  EXPECT_EQ(loaded.file->next->records, nullptr);
  EXPECT_EQ(loaded.file->next->next->records, nullptr);
}

TEST(ChunkList, ObjectTableLinkNamesTheLastObjectTable) {
  Bytes file;
  PutChunk(file, kind::kObjectTable, 80, 1, Pattern(80, 0));
  PutChunk(file, kind::kObjectStart, 0, 0);
  PutChunk(file, kind::kObjectTable, 100, 2, Pattern(200, 9));
  PutChunk(file, kind::kTextureList, 64, 0);
  PutEndMarker(file);

  LoadedFile loaded(file);
  const shp::ShpChunk* second = loaded.file->next->next->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(loaded.file->objectTable, second);
  EXPECT_EQ(second->recordSize, 100);
  EXPECT_EQ(tests::ChunksOf(*loaded.file).size(), 4u);
}

TEST(ChunkList, FirstEndMarkerEndsTheListAndNothingAfterItIsRead) {
  Bytes file;
  PutChunk(file, kind::kObjectStart, 0, 0);
  testsupport::shpwriter::PutU16(file, 0xFFFF);  // only the kind of a marker counts
  testsupport::shpwriter::PutU16(file, 0x1234);
  testsupport::shpwriter::PutU16(file, 0x5678);
  PutChunk(file, kind::kVertexList, 0xFFFF, 0xFFFF);  // would be refused if it were read
  PutEndMarker(file);

  LoadedFile loaded(file);
  EXPECT_TRUE(loaded.prompts.boxes.empty());
  const std::vector<ChunkView> expected = {{2, 0, 0, {}}};
  EXPECT_EQ(tests::ChunksOf(*loaded.file), expected);
}

TEST(ChunkList, ReadChunkLeavesTheStreamAtTheNextChunkOrTwoBytesIntoTheMarker) {
  Bytes bytes;
  PutChunk(bytes, kind::kVertexList, 32, 3, Pattern(96, 5));
  PutEndMarker(bytes);
  Stream stream = StreamOf(bytes);
  ASSERT_TRUE(stream);
  testsupport::PromptRecorder prompts;
  shp::ShpFile head("");  // an open error, leaving the list empty
  std::uint64_t bytesLeft = bytes.size();

  ASSERT_EQ(head.ReadChunk(stream.get(), bytesLeft), shp::kChunkAppended);
  EXPECT_EQ(std::ftell(stream.get()), 102);
  EXPECT_EQ(bytesLeft, 6u);
  EXPECT_EQ(head.next, head.tail);
  ASSERT_EQ(head.ReadChunk(stream.get(), bytesLeft), shp::kChunkEndMarker);
  EXPECT_EQ(std::ftell(stream.get()), 104);
  EXPECT_EQ(head.next->next, nullptr);
}

// A ReadChunk loop over every prefix of a model builds exactly the chunks
// that lie wholly inside the prefix, then reports the break.
TEST(ChunkList, EveryPrefixYieldsOnlyTheChunksItHoldsWhole) {
  const Bytes model = tests::SampleModel();
  std::vector<std::size_t> chunkEnds;
  std::vector<ChunkView> whole;
  {
    LoadedFile loaded(model);
    whole = tests::ChunksOf(*loaded.file);
    std::size_t end = 0;
    for (const ChunkView& chunk : whole) {
      end += 6 + chunk.records.size();
      chunkEnds.push_back(end);
    }
  }
  ASSERT_EQ(whole.size(), 9u);

  testsupport::PromptRecorder prompts;
  for (std::size_t cut = 0; cut + 6 < model.size(); ++cut) {
    SCOPED_TRACE(cut);
    Stream stream = StreamOf(Bytes(model.begin(), model.begin() + cut));
    ASSERT_TRUE(stream);
    shp::ShpFile head("");
    std::uint64_t bytesLeft = cut;
    int result;
    do {
      result = head.ReadChunk(stream.get(), bytesLeft);
    } while (result == shp::kChunkAppended);
    EXPECT_EQ(result, shp::kChunkBroken);
    std::size_t complete = 0;
    while (complete < chunkEnds.size() && chunkEnds[complete] <= cut) ++complete;
    EXPECT_EQ(tests::ChunksOf(head),
              std::vector<ChunkView>(whole.begin(), whole.begin() + complete));
  }
}

// Cut anywhere, the file is refused with an empty list. With an end marker
// put back after the cut, it loads exactly when the cut falls between
// chunks or inside the old end marker (whose first FF then pairs with the
// new one), and is refused otherwise.
TEST(ChunkList, TruncatedFilesAreRefusedWhole) {
  const Bytes model = tests::SampleModel();
  std::vector<std::size_t> boundaries = {0};
  {
    LoadedFile loaded(model);
    for (const ChunkView& chunk : tests::ChunksOf(*loaded.file)) {
      boundaries.push_back(boundaries.back() + 6 + chunk.records.size());
    }
  }
  for (std::size_t cut = 0; cut < model.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes prefix(model.begin(), model.begin() + cut);
    {
      LoadedFile loaded(prefix);
      EXPECT_EQ(loaded.file->next, nullptr);
      EXPECT_EQ(loaded.file->objectTable, nullptr);
      EXPECT_EQ(loaded.prompts.boxes, std::vector<tests::RecordedBox>{tests::RefusalBox()});
    }
    Bytes remarked = prefix;
    PutEndMarker(remarked);
    LoadedFile loaded(remarked);
    const bool between = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
    if (between || cut >= boundaries.back()) {
      EXPECT_TRUE(loaded.prompts.boxes.empty());
    } else {
      EXPECT_EQ(loaded.file->next, nullptr);
      EXPECT_EQ(loaded.file->tail, loaded.file.get());
      EXPECT_EQ(loaded.prompts.boxes, std::vector<tests::RecordedBox>{tests::RefusalBox()});
    }
  }
}

TEST(ChunkList, RecordsClaimedBeyondTheFileAreRefusedWithoutBuildingTheChunk) {
  Bytes file;
  PutChunk(file, kind::kObjectStart, 0, 0);
  PutChunk(file, kind::kVertexList, 0xFFFF, 0xFFFF, Pattern(64, 0));  // claims 4 GiB less 128 KiB
  PutEndMarker(file);
  LoadedFile loaded(file);
  EXPECT_EQ(loaded.file->next, nullptr);
  EXPECT_EQ(loaded.prompts.boxes, std::vector<tests::RecordedBox>{tests::RefusalBox()});
}

// A list this long would overflow the stack if its chunks were freed by
// nested destructor calls.
TEST(ChunkList, AMillionEmptyChunksLoadAndAreFreed) {
  constexpr std::size_t kChunks = 1000000;
  Bytes file;
  file.reserve(kChunks * 6 + 6);
  for (std::size_t i = 0; i < kChunks; ++i) PutChunk(file, kind::kObjectStart, 0, 0);
  PutEndMarker(file);
  LoadedFile loaded(file);
  std::size_t count = 0;
  for (const shp::ShpChunk* chunk = loaded.file->next; chunk; chunk = chunk->next) ++count;
  EXPECT_EQ(count, kChunks);
  loaded.file.reset();
}

}  // namespace
