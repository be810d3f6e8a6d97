/*
 * Prints what loading an SHP file finds, as a table or as one JSON object. For the table, ListFile
 * fills the listing and PrintTable then prints it whole. For JSON, a visitor prints each chunk
 * during the load, and PrintJsonRest closes that array and adds the objects. The flag
 * `chunksBegun` links the two halves: it tells whether the opening of the JSON is already on
 * stdout.
 */
#include "commands/InfoCommand.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Console.h"
#include "MissingInput.h"
#include "PrivateImport.h"
#include "fileimport/PathText.h"
#include "fileimport/RegularFile.h"
#include "fileimport/ShpListing.h"
#include "os/Os.h"
#include "writers/GltfText.h"
#include "writers/JsonText.h"

namespace shpconv {
namespace {

// The double nearest to the shortest decimal that reads back as `value`:
// JSON shows 1.2 where the float's exact value would show 1.2000000476837158.
double ShortestDouble(float value) {
  char text[32];
  // Tries 6, 7, then 8 digits and stops at the first text that reads back as the same float. 1.2f
  // succeeds at once as "1.2"; 16777216 needs all 8, since 7 digits give 16777220.
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
  }
  // Nine significant digits are enough for every finite float, so no check is needed. A NaN also
  // ends here, because it never compares equal.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

// The listing as JSON, written as it goes: the chunks as the load reaches
// them (a file of millions of chunks needs no tree of them, nor their
// text, in memory), then the rest from `listing`.
void PrintJsonChunk(const fileimport::ChunkRow& row, bool first) {
  // The separator comes before each row, so the chunk being printed need not know whether another
  // follows.
  std::printf("%s{\"kind\":%ld,\"recordSize\":%ld,\"recordCount\":%ld}",
              first ? "{\"chunks\":[" : ",", row.kind, row.recordSize, row.recordCount);
}

void PrintJsonRest(const fileimport::ShpListing& listing, bool chunksBegun) {
  // When no chunk was printed, the opening brace and key are still due, so they are written here
  // with an empty array.
  std::fputs(chunksBegun ? "],\"objectTable\":" : "{\"chunks\":[],\"objectTable\":", stdout);
  // Index 0 is a valid chunk; only a negative value means that there is no table.
  if (listing.objectTable >= 0) {
    std::printf("%ld", listing.objectTable);
  } else {
    std::fputs("null", stdout);
  }
  std::fputs(",\"objects\":[", stdout);
  for (std::size_t i = 0; i < listing.objects.size(); ++i) {
    const writers::FileObject& row = listing.objects[i];
    // A fresh text for each object keeps just one object's JSON in memory at a time.
    writers::JsonText text;
    text.BeginObject().Key("name").String(writers::Latin1AsUtf8(row.name));
    text.Key("origin").BeginArray();
    for (float value : row.origin) text.Value(ShortestDouble(value));
    text.EndArray().Key("debris").Bool(row.debris).EndObject();
    if (i > 0) std::fputc(',', stdout);
    std::fputs(text.text().c_str(), stdout);
  }
  std::fputs("]}\n", stdout);
}

void PrintTable(const std::string& input, const fileimport::ShpListing& listing) {
  os::WriteText(stdout, input + ": " + std::to_string(listing.chunks.size()) + " chunk" +
                            (listing.chunks.size() == 1 ? "" : "s") + "\n");
  if (!listing.chunks.empty())
    std::printf("%5s  %-17s %11s  %12s\n", "index", "kind", "record size", "record count");
  for (std::size_t i = 0; i < listing.chunks.size(); ++i) {
    const fileimport::ChunkRow& row = listing.chunks[i];
    // The number is shown even for a kind without a name; a known name follows it in parentheses.
    std::string kind = std::to_string(row.kind);
    if (const char* name = fileimport::ChunkKindName(row.kind))
      kind += std::string(" (") + name + ")";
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
    const writers::FileObject& row = listing.objects[i];
    char origin[64];
    // ShortestDouble leaves at most nine significant digits, so %.9g prints them without float
    // noise: 1.2, not 1.20000005. Three such numbers fit the buffer, and a long origin widens its
    // column rather than being cut.
    std::snprintf(origin, sizeof origin, "%.9g %.9g %.9g", ShortestDouble(row.origin[0]),
                  ShortestDouble(row.origin[1]), ShortestDouble(row.origin[2]));
    std::printf("%6zu  %-6s  %-32s  %s\n", i, row.debris ? "yes" : "no", origin,
                writers::Latin1AsUtf8(row.name).c_str());
  }
}

}  // namespace

CLI::App* AddInfoCommand(CLI::App& app, InfoOptions& options) {
  CLI::App* command =
      app.add_subcommand("info", "List the chunks the loader reads from FILE, and its objects");
  command->add_flag("--json", options.json,
                    "Print one JSON object: "
                    "{\"chunks\":[{\"kind\":K,\"recordSize\":S,\"recordCount\":C},...],"
                    "\"objectTable\":I or null,"
                    "\"objects\":[{\"name\":N,\"origin\":[X,Y,Z],\"debris\":B},...]}");
  command->add_option("FILE", options.input, "The SHP file, plain or compressed")->required();
  return command;
}

int RunInfo(const InfoOptions& options) {
  if (SaidMissing(options.input)) return 1;
  Console console(stderr, stdout, false);
  fileimport::ShpListing listing;
  std::string kindError;
  if (!fileimport::CheckRegularFile(fileimport::PathFromText(options.input), options.input,
                                    kindError)) {
    console.Line("shpconv: " + kindError);
    return 1;
  }
  fileimport::ImportRequest request;
  request.input = options.input;
  std::string failure;
  // The JSON's chunks are written while the file is at hand; only a loaded
  // file has any, so a refusal has printed nothing.
  bool chunksBegun = false;
  fileimport::ChunkVisitor printChunk;
  // For the table the visitor stays empty, and the chunks are printed from the listing after the
  // load.
  if (options.json) {
    printChunk = [&](const fileimport::ChunkRow& row) {
      PrintJsonChunk(row, !chunksBegun);
      chunksBegun = true;
    };
  }
  if (!ListFile(request, console, listing, failure, printChunk)) {
    // ListFile can fail without a reason in `failure`; no line is added then, but the exit code is
    // still 1.
    if (!failure.empty()) console.Line("shpconv: " + failure);
    return 1;
  }
  // The listing is the whole answer: one that did not reach stdout (a full
  // disk, a closed pipe) is a failure.
  errno = 0;
  if (options.json) {
    PrintJsonRest(listing, chunksBegun);
  } else {
    PrintTable(options.input, listing);
  }
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // Copied at once, since later calls may change errno.
    const int failure = errno;
    console.Line("shpconv: cannot write the listing of " + options.input + ": " +
                 (failure != 0 ? std::strerror(failure) : "write error"));
    return 1;
  }
  return 0;
}

}  // namespace shpconv
