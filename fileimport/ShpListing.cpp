/*
 * Turns a loaded file into plain rows and objects for display. ListShp gives LoadShp a callback
 * that walks the chunk chain first and the numbered objects second, filling the caller's listing
 * while the file is at hand. ChunkKindName stands apart: it maps a kind number to text and needs
 * no file.
 */
#include "fileimport/ShpListing.h"

#include <string>
#include <string_view>

#include "convert/Debris.h"
#include "convert/ObjectNumbers.h"
#include "shp/ShpFile.h"
#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace fileimport {
namespace {

void ListObjects(const shp::ShpFile& file, writers::FileObjects& objects) {
  convert::NumberedObjectWalk walk(file);
  shp::ObjectLists lists;
  std::int32_t number = 0;
  while (walk.Next(lists, number)) {
    const std::uint8_t* record = shp::FindObjectRecord(file, number);
    if (!record) break;
    writers::FileObject object;
    object.number = number;
    const std::string_view name = shp::ObjectName(record);
    object.name = std::string(name);
    object.debris = convert::IsDebrisName(name);
    shp::ReadObjectOrigin(record, object.origin);
    objects.push_back(std::move(object));
  }
}

void List(const shp::ShpFile& file, ShpListing& listing, const ChunkVisitor& eachChunk) {
  long index = 0;
  // `file` is itself the head of the chain and gives no row, so the walk starts behind it. `index`
  // also advances when a visitor takes the rows: a table in the second chunk gives 1 either way.
  for (const shp::ShpChunk* chunk = file.next; chunk; chunk = chunk->next, ++index) {
    if (chunk == file.objectTable) listing.objectTable = index;
    const ChunkRow row{chunk->kind, chunk->recordSize, chunk->recordCount};
    if (eachChunk) {
      eachChunk(row);
    } else {
      listing.chunks.push_back(row);
    }
  }
  ListObjects(file, listing.objects);
}

}  // namespace

bool ListShp(const ImportRequest& request, ShpListing& listing, ImportReport& report,
             const ChunkVisitor& eachChunk) noexcept {
  // Memory that runs out while listing fails the load as it would the import.
  return LoadShp(
      request,
      [&](const shp::ShpFile& file) {
        // Drops what an earlier call left, since List appends and sets the table index only on a
        // match.
        listing = ShpListing();
        List(file, listing, eachChunk);
      },
      report);
}

const char* ChunkKindName(long kind) {
  using shp::ChunkKind;
  switch (kind) {
    case shp::KindNumber(ChunkKind::ObjectTable):
      return "ObjectTable";
    case shp::KindNumber(ChunkKind::ObjectStart):
      return "ObjectStart";
    case shp::KindNumber(ChunkKind::VertexList):
      return "VertexList";
    case shp::KindNumber(ChunkKind::TextureList):
      return "TextureList";
    default:
      return nullptr;
  }
}

}  // namespace fileimport
