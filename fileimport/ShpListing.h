// What a loaded file holds, for a face to show without the import: its
// chunks as the loader read them, and its objects numbered as the mesh
// pass numbers them (shpconv info; any face that lists a file).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "fileimport/ImportReport.h"
#include "fileimport/ImportShp.h"
#include "writers/FileObjects.h"

namespace fileimport {

struct ChunkRow {
  long kind = 0, recordSize = 0, recordCount = 0;
};

struct ShpListing {
  std::vector<ChunkRow> chunks;  // in file order
  long objectTable = -1;         // index in `chunks` of the table the import reads, or -1
  // Each object with a vertex list, up to the first whose record is not in
  // the table (where the mesh pass would stop); no meshes.
  writers::FileObjects objects;
};

// Each chunk as the listing reaches it, while the file is at hand.
using ChunkVisitor = std::function<void(const ChunkRow&)>;

// Runs the loader alone on `request.input` (as LoadShp does) and lists what
// it loaded into `listing`. True as for LoadShp. With `eachChunk`, the
// chunks go to it in file order rather than into `listing.chunks`: a file
// of millions of chunks needs no rows of them in memory. Only a loaded
// file has chunks, so a refused one gives it none.
bool ListShp(const ImportRequest& request, ShpListing& listing, ImportReport& report,
             const ChunkVisitor& eachChunk = nullptr) noexcept;

// The name of a chunk kind the import reads ("ObjectTable", ...), or null.
const char* ChunkKindName(long kind);

}  // namespace fileimport
