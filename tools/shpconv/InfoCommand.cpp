#include "InfoCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Console.h"
#include "InputKind.h"
#include "PrivateImport.h"
#include "convert/Debris.h"
#include "os/Os.h"
#include "shp/ObjectWalk.h"
#include "shp/ShpFile.h"
#include "shp/ShpRecords.h"
#include "writers/GltfText.h"
#include "writers/JsonText.h"

namespace shpconv {
namespace {

struct ChunkRow {
  long kind, recordSize, recordCount;
};

struct ObjectRow {
  std::string name;  // UTF-8
  float origin[3];
  // Judged from the name alone; the listing marks such objects but leaves none out.
  bool debris;
};

struct ChunkListing {
  std::vector<ChunkRow> chunks;
  long objectTable = -1;           // index in `chunks`, or -1 for none
  std::vector<ObjectRow> objects;  // row i is object number i
};

// The objects as the mesh pass numbers them: each with a vertex list takes
// the next record of the object table, up to the first that is not there.
std::vector<ObjectRow> ListObjects(const ShpFile& file) {
  std::vector<ObjectRow> rows;
  shp::ObjectWalk walk(file);
  shp::ObjectLists object;
  while (walk.Next(object)) {
    if (!object.vertexList) continue;
    // The row count doubles as the object number. With three objects of which the second has no
    // vertex list, the first takes record 0 and the third takes record 1.
    const std::uint8_t* record =
        shp::FindObjectRecord(file, static_cast<std::int32_t>(rows.size()));
    if (!record) break;
    const std::string_view name = shp::ObjectName(record);
    // The debris test gets the name's raw bytes, while the row keeps UTF-8, because the JSON
    // library throws on a string that is not valid UTF-8.
    ObjectRow row{writers::Latin1AsUtf8(std::string(name)), {}, convert::IsDebrisName(name)};
    shp::ReadObjectOrigin(record, row.origin);
    rows.push_back(std::move(row));
  }
  return rows;
}

ChunkListing ListChunks(const ShpFile& file) {
  ChunkListing listing;
  for (const ShpChunk* chunk = file.next; chunk; chunk = chunk->next) {
    // Must come before the push: the size is then this chunk's own index, so a table in third
    // place gives 2. Without a table no chunk matches and the index stays -1.
    if (chunk == file.objectTable) listing.objectTable = static_cast<long>(listing.chunks.size());
    listing.chunks.push_back({chunk->kind, chunk->recordSize, chunk->recordCount});
  }
  listing.objects = ListObjects(file);
  return listing;
}

// Returns null for a kind it has no name for; PrintTable then shows the bare number.
const char* KindName(long kind) {
  switch (kind) {
    case ObjectTable:
      return "ObjectTable";
    case ObjectStart:
      return "ObjectStart";
    case VertexList:
      return "VertexList";
    case TextureList:
      return "TextureList";
    default:
      return nullptr;
  }
}

// The double nearest to the shortest decimal that reads back as `value`:
// JSON shows 1.2 where the float's exact value would show 1.2000000476837158.
double ShortestDouble(float value) {
  char text[32];
  // Tries 6, 7, then 8 digits and stops at the first text that reads back as the same float. For
  // 16777216, 6 digits give 16777200 and 7 give 16777220, so 8 are needed.
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
  }
  // Nine significant digits are enough to tell any two floats apart, so this needs no check. A NaN
  // also ends here, as it never compares equal.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

// The listing as JSON of `file`, written as it goes: a file of millions of
// chunks needs no tree of them, nor their text, in memory.
void PrintJson(const ShpFile& file) {
  std::fputs("{\"chunks\":[", stdout);
  long index = 0, objectTable = -1;
  for (const ShpChunk* chunk = file.next; chunk; chunk = chunk->next, ++index) {
    if (chunk == file.objectTable) objectTable = index;
    std::printf("%s{\"kind\":%ld,\"recordSize\":%ld,\"recordCount\":%ld}", index > 0 ? "," : "",
                static_cast<long>(chunk->kind), static_cast<long>(chunk->recordSize),
                static_cast<long>(chunk->recordCount));
  }
  std::fputs("],\"objectTable\":", stdout);
  if (objectTable >= 0) {
    std::printf("%ld", objectTable);
  } else {
    std::fputs("null", stdout);
  }
  std::fputs(",\"objects\":[", stdout);
  const std::vector<ObjectRow> objects = ListObjects(file);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const ObjectRow& row = objects[i];
    writers::JsonText text;
    text.BeginObject().Key("name").String(row.name).Key("origin").BeginArray();
    for (float value : row.origin) text.Value(ShortestDouble(value));
    text.EndArray().Key("debris").Bool(row.debris).EndObject();
    if (i > 0) std::fputc(',', stdout);
    std::fputs(text.text().c_str(), stdout);
  }
  std::fputs("]}\n", stdout);
}

void PrintTable(const std::string& input, const ChunkListing& listing) {
  os::WriteText(stdout, input + ": " + std::to_string(listing.chunks.size()) + " chunk" +
                            (listing.chunks.size() == 1 ? "" : "s") + "\n");
  if (!listing.chunks.empty())
    std::printf("%5s  %-17s %11s  %12s\n", "index", "kind", "record size", "record count");
  for (std::size_t i = 0; i < listing.chunks.size(); ++i) {
    const ChunkRow& row = listing.chunks[i];
    std::string kind = std::to_string(row.kind);
    if (const char* name = KindName(row.kind)) kind += std::string(" (") + name + ")";
    std::printf("%5zu  %-17s %11ld  %12ld\n", i, kind.c_str(), row.recordSize, row.recordCount);
  }
  if (listing.objectTable >= 0) {
    std::printf("objectTable: chunk %ld\n", listing.objectTable);
  } else {
    std::printf("objectTable: none\n");
  }
  std::printf("%zu object%s\n", listing.objects.size(), listing.objects.size() == 1 ? "" : "s");
  if (!listing.objects.empty())
    std::printf("%6s  %-6s  %-32s  %s\n", "number", "debris", "origin", "name");
  for (std::size_t i = 0; i < listing.objects.size(); ++i) {
    const ObjectRow& row = listing.objects[i];
    char origin[64];
    std::snprintf(origin, sizeof origin, "%.9g %.9g %.9g", ShortestDouble(row.origin[0]),
                  ShortestDouble(row.origin[1]), ShortestDouble(row.origin[2]));
    std::printf("%6zu  %-6s  %-32s  %s\n", i, row.debris ? "yes" : "no", origin, row.name.c_str());
  }
}

}  // namespace

int RunInfo(const InfoOptions& options) {
  Console console(stderr, false);
  ChunkListing listing;
  std::string kindError;
  if (!CheckRegularFile(options.input, kindError)) {
    console.Line("shpconv: " + kindError);
    return 1;
  }
  fileimport::ImportRequest request;
  request.input = options.input;
  std::string failure;
  // The JSON is written while the file is at hand: a loaded file has
  // chunks, a refused one has none (and the listing of a file of none
  // waits until the load is known to have been no refusal).
  bool printed = false;
  const auto visit = [&](const ShpFile& file) {
    if (!options.json) {
      listing = ListChunks(file);
    } else if (file.next) {
      PrintJson(file);
      printed = true;
    }
  };
  if (!LoadFile(request, console, visit, failure)) {
    if (!failure.empty()) console.Line("shpconv: " + failure);
    return 1;
  }
  // The listing is the whole answer: one that did not reach stdout (a full
  // disk, a closed pipe) is a failure.
  errno = 0;
  if (options.json) {
    if (!printed) std::fputs("{\"chunks\":[],\"objectTable\":null,\"objects\":[]}\n", stdout);
  } else {
    PrintTable(options.input, listing);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int failure = errno;
    console.Line("shpconv: cannot write the listing of " + options.input + ": " +
                 (failure != 0 ? std::strerror(failure) : "write error"));
    return 1;
  }
  return 0;
}

}  // namespace shpconv
