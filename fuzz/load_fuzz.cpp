// Arbitrary bytes as a file for the loader. The first byte picks the form:
// 0 the rest as it is, 1 the rest behind the compressed signature 10 FB, 2
// the rest followed by an end marker, so that both the compressed and the
// plain paths are reached often. Every box is answered by a recorder, and
// every record byte of the loaded list is read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/TemporaryFile.h"
#include "shp/ShpFile.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PromptRecorder.h"

namespace {

constexpr const char* kInputName = "load_fuzz.input";

bool WriteInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t form = data[0] % 3;
  std::vector<std::uint8_t> bytes;
  if (form == 1) bytes = {0x10, 0xFB};
  bytes.insert(bytes.end(), data + 1, data + size);
  if (form == 2) bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0, 0, 0});
  return testsupport::WriteFileBytes(kInputName, bytes);
}

void CheckList(const shp::ShpFile& file) {
  if (!file.next && (file.tail != &file || file.objectTable)) std::abort();
  bool objectTableInList = file.objectTable == nullptr;
  unsigned sum = 0;
  const shp::ShpChunk* last = &file;
  for (const shp::ShpChunk* chunk = file.next; chunk; chunk = chunk->next) {
    if (chunk->kind < 0 || chunk->kind >= 0xFFFF || chunk->recordSize < 0 ||
        chunk->recordSize > 0xFFFF || chunk->recordCount < 0 || chunk->recordCount > 0xFFFF) {
      std::abort();
    }
    if ((chunk->RecordBytes() > 0) != (chunk->records != nullptr)) std::abort();
    for (std::size_t i = 0; i < chunk->RecordBytes(); ++i) sum += chunk->records[i];
    if (chunk == file.objectTable) objectTableInList = chunk->Is(shp::ChunkKind::ObjectTable);
    last = chunk;
  }
  if (file.tail != last || !objectTableInList) std::abort();
  volatile unsigned keep = sum;
  (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || !WriteInput(data, size)) return 0;
  {
    testsupport::PromptRecorder prompts;
    shp::ShpFile file(kInputName);
    CheckList(file);
    if (file.next && !prompts.boxes.empty() && prompts.boxes.size() != 1) std::abort();
  }
  std::remove(kInputName);
  std::remove(platform::TemporaryFilePath());
  return 0;
}
