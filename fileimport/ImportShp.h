// The import of one file for a host other than the modeller (shpconv, the
// C library, the WebAssembly module): the same loader and run as inside
// the host, with the open-file dialog answered by the request, the debris
// question by its answer, and every other box recorded instead of shown.
// The loader's temporary file lives in a directory of the caller's, so an
// import never changes the current directory and never meets a user's
// "zztemp"; imports on different threads do not meet each other either.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "fileimport/ImportReport.h"
#include "fileimport/LoaderInput.h"
#include "hoststandin/Model.h"
#include "shp/ShpFile.h"
#include "writers/FileObjects.h"

namespace fileimport {

// The names an import may make in its work directory: the loader's
// temporary file, and kWorkInputCopyName, the copy of an input the loader
// cannot name (LoaderInput.h).
constexpr const char* kWorkTemporaryName = "zztemp";

struct ImportRequest {
  // The file as text (see PathText.h: UTF-8 on Windows), absolute or
  // relative to the current directory. The import gives the loader a path
  // it opens by, or a copy.
  std::string input;
  // How messages name the file, for the loader's open error; empty: input.
  std::string shownName;
  bool dropDebris = false;  // the answer to the debris question
  // An existing directory of the caller's own, where the temporary file is
  // made (and, for an input path the dialog cannot hold, a copy of the
  // input). What the import puts there it removes again.
  std::filesystem::path workDir;
};

// Runs the import of `request.input` into `model`, as the plug-in's Run
// does. True when the run finished and the model holds all it added. With
// `objects`, they are set to the file's objects that gave the meshes.
bool ImportShp(const ImportRequest& request, model::Model& model, ImportReport& report,
               writers::FileObjects* objects = nullptr) noexcept;

// Runs the loader alone on `request.input` and lets `visit` see the loaded
// file (also when its list is empty). True when something was loaded or
// the loader, though it loaded nothing, found nothing wrong.
bool LoadShp(const ImportRequest& request, const std::function<void(const shp::ShpFile&)>& visit,
             ImportReport& report) noexcept;

// Makes every load, on every thread, stop at its next chunk, for good: for
// a process that is being interrupted. Safe in a signal handler.
void CancelLoads() noexcept;

}  // namespace fileimport
