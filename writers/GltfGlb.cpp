/*
 * Packs a document's JSON and buffer into one byte vector: a 12-byte header, then chunks that each
 * start with their length and type, integers lowest byte first.
 */
#include "writers/GltfGlb.h"

namespace writers {

std::vector<std::uint8_t> GlbBytes(const GltfDocument& document) {
  std::vector<std::uint8_t> json(document.json.begin(), document.json.end());
  // Rounds up to a multiple of 4: 13 bytes become 16. The added spaces are whitespace to a JSON
  // parser.
  json.resize((json.size() + 3) & ~static_cast<std::size_t>(3), ' ');
  const bool hasBuffer = !document.buffer.empty();
  const std::size_t total = 12 + 8 + json.size() + (hasBuffer ? 8 + document.buffer.size() : 0);

  std::vector<std::uint8_t> out;
  out.reserve(total);
  const auto putU32 = [&out](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  putU32(0x46546C67);  // "glTF"
  putU32(2);
  putU32(static_cast<std::uint32_t>(total));
  putU32(static_cast<std::uint32_t>(json.size()));
  putU32(0x4E4F534A);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  if (hasBuffer) {
    // Written without padding: BuildGltf has already rounded the buffer's size up to 4.
    putU32(static_cast<std::uint32_t>(document.buffer.size()));
    putU32(0x004E4942);  // "BIN\0"
    out.insert(out.end(), document.buffer.begin(), document.buffer.end());
  }
  return out;
}

}  // namespace writers
