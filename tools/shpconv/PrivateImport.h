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
#include "model/Model.h"
#include "shp/ShpFile.h"
#include "writers/FileObjects.h"

namespace fileimport {
class PrivateTempDir;
}

namespace shpconv {

struct ImportRequest {
  std::string input;        // the path as the user gave it
  bool dropDebris = false;  // the answer to the debris question
  std::string linePrefix;   // put before each box printed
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

// Runs the import of `request.input` into `model` in `directory`, one run
// at a time per directory. The boxes are appended to `lines`. Returns true
// when the run finished; false when it failed, with `failure` set to what
// the user still needs to be told (empty when a box already said why).
// With `objects`, they get the file's objects that gave the meshes.
bool ImportInto(const PrivateDir& directory, const ImportRequest& request, model::Model& model,
                std::vector<std::string>& lines, std::string& failure,
                writers::FileObjects* objects = nullptr);

// The same in a private directory made for it, the boxes printed to
// `console`.
bool ImportFile(const ImportRequest& request, Console& console, model::Model& model,
                std::string& failure);

// Runs the loader alone and lets `visit` see the file; false, with
// `failure` set as for ImportFile, when it was refused.
bool LoadFile(const ImportRequest& request, Console& console,
              const std::function<void(const ShpFile&)>& visit, std::string& failure);

}  // namespace shpconv
