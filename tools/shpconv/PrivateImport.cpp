/*
 * Wraps the work on one file in a PrivateDir, which ties a temporary directory to a slot of the
 * interrupt handler. ImportInto and ListFile both go through RunIn, which completes the request,
 * runs the step and turns its report into lines and a failure text. ImportInto works in a
 * directory the caller made, while ListFile makes its own. UnpackInputFile bypasses RunIn and
 * gives UnpackShp a callback that makes the directory on demand.
 */
#include "PrivateImport.h"

#include <cstdint>
#include <new>
#include <optional>
#include <system_error>

#include "InterruptCleanup.h"
#include "fileimport/Compression.h"
#include "fileimport/ImportShp.h"
#include "fileimport/LoaderInput.h"
#include "fileimport/PathText.h"
#include "fileimport/PrivateTempDir.h"
#include "os/Os.h"
#include "seams/InterruptSeam.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

void AppendMessages(const fileimport::ImportReport& report, const BoxLines& style,
                    std::vector<std::string>& lines) {
  for (const fileimport::Message& message : report.messages) {
    if (style.hideNotice && fileimport::IsCompressedNotice(message)) continue;
    lines.push_back(style.prefix + message.caption + ": " + message.text);
  }
}

// Runs `step` (ImportShp or ListShp) in `directory`.
template <typename Step>
bool RunIn(const PrivateDir& directory, fileimport::ImportRequest& request, const BoxLines& style,
           std::vector<std::string>& lines, std::string& failure, Step&& step) {
  // The loader's open error names the file by its whole path, as the
  // host's dialog would have given it.
  std::error_code code;
  const fs::path absolute = fs::absolute(fileimport::PathFromText(request.input), code);
  // When no absolute path can be formed, shownName stays as the caller set it.
  if (!code) request.shownName = fileimport::TextOfPath(absolute);
  request.workDir = directory.path();

  fileimport::ImportReport report;
  bool done;
  {
    // Scoped to the step alone, so it ends before the messages are handled and before the caller
    // can remove the directory.
    os::PrivateFilesOpen filesOpen;
    InterruptSeam("load-starting");
    done = step(request, report);
  }
  AppendMessages(report, style, lines);
  // Not even the failure's text fitted: the caller's handler says it.
  if (!done && report.outOfMemory && report.failure.empty()) throw std::bad_alloc();
  // On success `failure` keeps whatever the caller had in it.
  if (!done) failure = report.failure;
  return done;
}

}  // namespace

std::unique_ptr<PrivateDir> PrivateDir::Make(std::string& failure) {
  // Plain new, because std::make_unique cannot reach the private constructor.
  std::unique_ptr<PrivateDir> made(new PrivateDir);
  os::InterruptsDeferred deferred;
  std::string error;
  made->directory_ = fileimport::PrivateTempDir::Create("shpconv", error);
  if (!made->directory_) {
    failure = error;
    return nullptr;
  }
  InterruptSeam("private-dir-made");
  // Besides zztemp the handler deletes only this name, so a step that writes another file here
  // needs the handler's table extended.
  made->watchSlot_ = WatchPrivateDir(made->directory_->path(), fileimport::kWorkInputCopyName);
  if (made->watchSlot_ < 0) {
    // An interrupt would leave a directory it does not know of: none is used.
    failure = "cannot prepare " + fileimport::TextOfPath(made->directory_->path()) +
              " to be removed on an interrupt: its path is too long";
    return nullptr;
  }
  return made;
}

// The slot is freed last, so it stays taken for as long as the directory is being removed. After a
// failed Make it is still -1, which ForgetPrivateDir ignores.
PrivateDir::~PrivateDir() {
  os::InterruptsDeferred deferred;
  directory_.reset();
  ForgetPrivateDir(watchSlot_);
}

// Needs an object that Make returned, since directory_ is not checked for null.
const fs::path& PrivateDir::path() const {
  return directory_->path();
}

bool ImportInto(const PrivateDir& directory, fileimport::ImportRequest request,
                const BoxLines& style, model::Model& model, std::vector<std::string>& lines,
                std::string& failure, writers::FileObjects* objects) {
  // `request` is this function's own copy, so the fields RunIn sets do not reach the caller's.
  return RunIn(directory, request, style, lines, failure,
               [&](const fileimport::ImportRequest& request, fileimport::ImportReport& report) {
                 return fileimport::ImportShp(request, model, report, objects);
               });
}

bool ListFile(fileimport::ImportRequest request, Console& console, fileimport::ShpListing& listing,
              std::string& failure, const fileimport::ChunkVisitor& eachChunk) {
  std::unique_ptr<PrivateDir> directory = PrivateDir::Make(failure);
  if (!directory) return false;
  std::vector<std::string> lines;
  const bool done =
      RunIn(*directory, request, BoxLines(), lines, failure,
            [&](const fileimport::ImportRequest& request, fileimport::ImportReport& report) {
              return fileimport::ListShp(request, listing, report, eachChunk);
            });
  // Removed before the printing, so a slow console does not prolong the directory's life. The
  // lines are printed after a failure too.
  directory.reset();
  for (const std::string& line : lines) console.Line(line);
  return done;
}

bool UnpackInputFile(const std::string& input, std::vector<std::uint8_t>& bytes,
                     std::string& failure) {
  // Declared outside the callback, because the directory must still exist when the callback has
  // returned and UnpackShp goes on to use it.
  std::unique_ptr<PrivateDir> directory;
  std::optional<os::PrivateFilesOpen> filesOpen;  // ends before the directory goes
  return fileimport::UnpackShp(
      input,
      [&](fs::path& workDir, std::string& error) {
        directory = PrivateDir::Make(error);
        if (!directory) return false;
        filesOpen.emplace();
        workDir = directory->path();
        return true;
      },
      bytes, failure);
}

}  // namespace shpconv
