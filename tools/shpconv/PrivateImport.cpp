#include "PrivateImport.h"

#include <cstdint>
#include <new>
#include <system_error>

#include "InterruptCleanup.h"
#include "TestInterrupt.h"
#include "fileimport/ImportShp.h"
#include "fileimport/LoaderInput.h"
#include "fileimport/PathText.h"
#include "fileimport/PrivateTempDir.h"
#include "os/Os.h"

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

// Runs `step` (ImportShp or LoadShp) in `directory`.
template <typename Step>
bool RunIn(const PrivateDir& directory, fileimport::ImportRequest& request, const BoxLines& style,
           std::vector<std::string>& lines, std::string& failure, Step&& step) {
  // The loader's open error names the file by its whole path, as the
  // host's dialog would have given it.
  std::error_code code;
  const fs::path absolute = fs::absolute(os::PathFromText(request.input), code);
  if (!code) request.shownName = os::TextOfPath(absolute);
  request.workDir = directory.path();

  fileimport::ImportReport report;
  bool done;
  {
    os::PrivateFilesOpen filesOpen;
    InterruptHereForTest("load-starting");
    done = step(request, report);
  }
  AppendMessages(report, style, lines);
  // Not even the failure's text fitted: the caller's handler says it.
  if (!done && report.outOfMemory && report.failure.empty()) throw std::bad_alloc();
  if (!done) failure = report.failure;
  return done;
}

}  // namespace

std::unique_ptr<PrivateDir> PrivateDir::Make(std::string& failure) {
  std::unique_ptr<PrivateDir> made(new PrivateDir);
  os::InterruptsDeferred deferred;
  std::string error;
  made->directory_ = fileimport::PrivateTempDir::Create("shpconv", error);
  if (!made->directory_) {
    failure = error;
    return nullptr;
  }
  InterruptHereForTest("private-dir-made");
  made->watchSlot_ = WatchPrivateDir(made->directory_->path(), fileimport::kWorkInputCopyName);
  if (made->watchSlot_ < 0) {
    // An interrupt would leave a directory it does not know of: none is used.
    failure = "cannot prepare " + os::TextOfPath(made->directory_->path()) +
              " to be removed on an interrupt: its path is too long";
    return nullptr;
  }
  return made;
}

PrivateDir::~PrivateDir() {
  os::InterruptsDeferred deferred;
  directory_.reset();
  ForgetPrivateDir(watchSlot_);
}

const fs::path& PrivateDir::path() const {
  return directory_->path();
}

bool ImportInto(const PrivateDir& directory, fileimport::ImportRequest request,
                const BoxLines& style, model::Model& model, std::vector<std::string>& lines,
                std::string& failure, writers::FileObjects* objects) {
  return RunIn(directory, request, style, lines, failure,
               [&](const fileimport::ImportRequest& request, fileimport::ImportReport& report) {
                 return fileimport::ImportShp(request, model, report, objects);
               });
}

bool LoadFile(fileimport::ImportRequest request, Console& console,
              const std::function<void(const ShpFile&)>& visit, std::string& failure) {
  std::unique_ptr<PrivateDir> directory = PrivateDir::Make(failure);
  if (!directory) return false;
  std::vector<std::string> lines;
  const bool done =
      RunIn(*directory, request, BoxLines(), lines, failure,
            [&](const fileimport::ImportRequest& request, fileimport::ImportReport& report) {
              return fileimport::LoadShp(request, visit, report);
            });
  directory.reset();
  for (const std::string& line : lines) console.Line(line);
  return done;
}

shp::UnpackResult DecodeInputFile(const std::string& input) {
  std::string loaderPath;
  if (fileimport::LoaderPathOf(os::PathFromText(input), loaderPath)) {
    return shp::DecodeCompressedFile(loaderPath.c_str());
  }
  std::string failure;
  std::unique_ptr<PrivateDir> directory = PrivateDir::Make(failure);
  if (!directory) return {};
  os::PrivateFilesOpen filesOpen;
  fileimport::LoaderInput copy;
  if (!copy.Prepare(input, directory->path(), SIZE_MAX, failure)) return {};
  return shp::DecodeCompressedFile(copy.path().c_str());
}

}  // namespace shpconv
