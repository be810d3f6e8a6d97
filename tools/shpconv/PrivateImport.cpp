/*
 * Runs imports and loads inside a private temporary directory and gathers their messages.
 * ImportFile and LoadFile go through RunPrivately, which makes a directory for the one run and
 * prints the messages after it. ImportInto works in a directory its caller owns and hands the
 * messages back as lines. All three end in RunIn, which translates the request and calls the given
 * step.
 */
#include "PrivateImport.h"

#include <system_error>

#include "InterruptCleanup.h"
#include "TestInterrupt.h"
#include "fileimport/ImportShp.h"
#include "fileimport/PrivateTempDir.h"
#include "os/Os.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

// Each message becomes one "caption: text" entry behind the request's prefix. hideNotice drops
// only the compressed-file notice; other messages stay.
void AppendMessages(const fileimport::ImportReport& report, const ImportRequest& request,
                    std::vector<std::string>& lines) {
  for (const fileimport::Message& message : report.messages) {
    if (request.hideNotice && fileimport::IsCompressedNotice(message)) continue;
    lines.push_back(request.linePrefix + message.caption + ": " + message.text);
  }
}

// Runs `step` (ImportShp or LoadShp) in `directory`.
template <typename Step>
bool RunIn(const PrivateDir& directory, const ImportRequest& request,
           std::vector<std::string>& lines, std::string& failure, Step&& step) {
  fileimport::ImportRequest privateRequest;
  privateRequest.input = request.input;
  privateRequest.dropDebris = request.dropDebris;
  // The loader's open error names the file by its whole path, as the
  // host's dialog would have given it.
  std::error_code code;
  const fs::path absolute = fs::absolute(os::PathFromText(request.input), code);
  // If the absolute path cannot be found, the name is left unset and the run goes on.
  if (!code) privateRequest.shownName = os::TextOfPath(absolute);
  privateRequest.workDir = directory.path();

  fileimport::ImportReport report;
  bool done;
  {
    // The inner scope ends this object as soon as the step returns, so it covers the step and not
    // the work on the messages.
    os::PrivateFilesOpen filesOpen;
    InterruptHereForTest("load-starting");
    done = step(privateRequest, report);
  }
  // Done before the result is looked at, so a failed step's messages reach the caller too.
  AppendMessages(report, request, lines);
  if (!done) failure = report.failure;
  return done;
}

template <typename Step>
bool RunPrivately(const ImportRequest& request, Console& console, std::string& failure,
                  Step&& step) {
  std::unique_ptr<PrivateDir> directory = PrivateDir::Make(failure);
  if (!directory) return false;
  std::vector<std::string> lines;
  const bool done = RunIn(*directory, request, lines, failure, step);
  // The directory is gone before the first line is printed, so a console that blocks does not keep
  // it on disk.
  directory.reset();
  for (const std::string& line : lines) console.Line(line);
  return done;
}

}  // namespace

std::unique_ptr<PrivateDir> PrivateDir::Make(std::string& failure) {
  std::unique_ptr<PrivateDir> made(new PrivateDir);
  // One section covers both creation and registration; an interrupt between them would leave a
  // directory the handler does not know.
  os::InterruptsDeferred deferred;
  std::string error;
  made->directory_ = fileimport::PrivateTempDir::Create("shpconv", error);
  if (!made->directory_) {
    failure = error;
    return nullptr;
  }
  InterruptHereForTest("private-dir-made");
  // A result of -1 does not stop the run, and ForgetPrivateDir ignores it later.
  made->watchSlot_ = WatchPrivateDir(made->directory_->path(), fileimport::kWorkInputCopyName);
  return made;
}

// Removal and forgetting share one section, so the handler cannot run between them.
PrivateDir::~PrivateDir() {
  os::InterruptsDeferred deferred;
  directory_.reset();
  ForgetPrivateDir(watchSlot_);
}

const fs::path& PrivateDir::path() const {
  return directory_->path();
}

// Changes no watch slot; those belong to the main thread, which therefore has to make and destroy
// the PrivateDir.
bool ImportInto(const PrivateDir& directory, const ImportRequest& request, model::Model& model,
                std::vector<std::string>& lines, std::string& failure,
                writers::FileObjects* objects) {
  return RunIn(
      directory, request, lines, failure,
      [&](const fileimport::ImportRequest& privateRequest, fileimport::ImportReport& report) {
        return fileimport::ImportShp(privateRequest, model, report, objects);
      });
}

bool ImportFile(const ImportRequest& request, Console& console, model::Model& model,
                std::string& failure) {
  return RunPrivately(
      request, console, failure,
      [&](const fileimport::ImportRequest& privateRequest, fileimport::ImportReport& report) {
        return fileimport::ImportShp(privateRequest, model, report);
      });
}

// `visit` is handed to the step, so it can run only while the private directory exists and before
// any message is printed.
bool LoadFile(const ImportRequest& request, Console& console,
              const std::function<void(const ShpFile&)>& visit, std::string& failure) {
  return RunPrivately(
      request, console, failure,
      [&](const fileimport::ImportRequest& privateRequest, fileimport::ImportReport& report) {
        return fileimport::LoadShp(privateRequest, visit, report);
      });
}

}  // namespace shpconv
