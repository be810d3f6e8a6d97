// The import and the loader as shpconv runs them: in a private temporary
// directory of its own for each file, which an interrupt removes too, with
// the boxes shown as console lines "Caption: text".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "fileimport/ImportShp.h"
#include "fileimport/ShpListing.h"
#include "hoststandin/Model.h"
#include "writers/FileObjects.h"

namespace fileimport {
class PrivateTempDir;
}

namespace shpconv {

// How the boxes of an import become console lines.
struct BoxLines {
  std::string prefix;       // put before each box printed
  bool hideNotice = false;  // leave out the compressed-file notice
};

// A private directory for one import, which an interrupt removes from the
// moment it exists. Made and destroyed on the main thread (both in deferred
// sections); the import in it may run on any thread.
class PrivateDir {
 public:
  // Null, with `failure` set, when no directory could be made.
  static std::unique_ptr<PrivateDir> Make(std::string& failure);
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  const std::filesystem::path& path() const;

 private:
  PrivateDir() = default;
  std::unique_ptr<fileimport::PrivateTempDir> directory_;
  int watchSlot_ = -1;
};

// Runs the import of `request.input` (the path as the user gave it) into
// `model` in `directory`, one run at a time per directory; the request's
// work directory and shown name are shpconv's to set. The boxes are
// appended to `lines` as `style` says. Returns true when the run finished;
// false when it failed, with `failure` set to what the user still needs to
// be told (empty when a box already said why). With `objects`, they get
// the file's objects that gave the meshes.
bool ImportInto(const PrivateDir& directory, fileimport::ImportRequest request,
                const BoxLines& style, model::Model& model, std::vector<std::string>& lines,
                std::string& failure, writers::FileObjects* objects = nullptr);

// Runs the loader alone, in a private directory made for it, and lists
// what it loaded into `listing` (its chunks to `eachChunk` where given, see
// fileimport::ListShp); the boxes are printed to `console`. False, with
// `failure` set as for ImportInto, when it was refused.
bool ListFile(fileimport::ImportRequest request, Console& console, fileimport::ShpListing& listing,
              std::string& failure, const fileimport::ChunkVisitor& eachChunk = nullptr);

// Unpacks the compressed file `input` (fileimport::UnpackShp), with a
// private directory for the copy of an input the decoder cannot name.
bool UnpackInputFile(const std::string& input, std::vector<std::uint8_t>& bytes,
                     std::string& failure);

}  // namespace shpconv
