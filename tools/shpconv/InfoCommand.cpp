#include "InfoCommand.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "Console.h"
#include "InputKind.h"
#include "PrivateImport.h"
#include "shp/ShpFile.h"
#include "writers/JsonRelease.h"

namespace shpconv {
namespace {

struct ChunkRow {
  long kind, recordSize, recordCount;
};

struct ChunkListing {
  std::vector<ChunkRow> chunks;
  long objectTable = -1;  // index in `chunks`, or -1 for none
};

ChunkListing ListChunks(const ShpFile& file) {
  ChunkListing listing;
  for (const ShpChunk* chunk = file.next; chunk; chunk = chunk->next) {
    if (chunk == file.objectTable) listing.objectTable = static_cast<long>(listing.chunks.size());
    listing.chunks.push_back({chunk->kind, chunk->recordSize, chunk->recordCount});
  }
  return listing;
}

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

void PrintJson(const ChunkListing& listing) {
  nlohmann::ordered_json chunks = nlohmann::ordered_json::array();
  const writers::JsonReleaser releasedChunks(chunks);
  for (const ChunkRow& row : listing.chunks) {
    chunks.push_back(
        {{"kind", row.kind}, {"recordSize", row.recordSize}, {"recordCount", row.recordCount}});
  }
  nlohmann::ordered_json root = {{"chunks", chunks}, {"objectTable", nullptr}};
  const writers::JsonReleaser releasedRoot(root);
  if (listing.objectTable >= 0) root["objectTable"] = listing.objectTable;
  std::printf("%s\n", root.dump().c_str());
}

void PrintTable(const std::string& input, const ChunkListing& listing) {
  std::printf("%s: %zu chunk%s\n", input.c_str(), listing.chunks.size(),
              listing.chunks.size() == 1 ? "" : "s");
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
  ImportRequest request;
  request.input = options.input;
  std::string failure;
  if (!LoadFile(
          request, console, [&](const ShpFile& file) { listing = ListChunks(file); }, failure)) {
    if (!failure.empty()) console.Line("shpconv: " + failure);
    return 1;
  }
  if (options.json) {
    PrintJson(listing);
  } else {
    PrintTable(options.input, listing);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace shpconv
