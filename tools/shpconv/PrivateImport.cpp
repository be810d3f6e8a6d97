#include "PrivateImport.h"

#include <system_error>

#include "InterruptCleanup.h"
#include "TestInterrupt.h"
#include "os/Os.h"
#include "standalone/ImportShp.h"
#include "standalone/PrivateTempDir.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

void PrintMessages(const standalone::ImportReport& report, const ImportRequest& request,
                   Console& console) {
  for (const standalone::Message& message : report.messages) {
    if (request.hideNotice && standalone::IsCompressedNotice(message)) continue;
    console.Line(request.linePrefix + message.caption + ": " + message.text);
  }
}

// Runs `step` (ImportShp or LoadShp) in a private directory made for it,
// which an interrupt removes from the moment it exists.
template <typename Step>
bool RunPrivately(const ImportRequest& request, Console& console, std::string& failure,
                  Step&& step) {
  standalone::ImportRequest privateRequest;
  privateRequest.input = request.input;
  privateRequest.dropDebris = request.dropDebris;
  // The loader's open error names the file by its whole path, as the
  // host's dialog would have given it.
  std::error_code code;
  const fs::path absolute = fs::absolute(os::PathFromText(request.input), code);
  if (!code) privateRequest.shownName = os::TextOfPath(absolute);

  std::string error;
  std::unique_ptr<standalone::PrivateTempDir> directory;
  {
    os::InterruptsDeferred deferred;
    directory = standalone::PrivateTempDir::Create("shpconv", error);
    if (!directory) {
      failure = error;
      return false;
    }
    InterruptHereForTest("private-dir-made");
    WatchPrivateDir(directory->path(), standalone::kWorkInputCopyName);
  }
  privateRequest.workDir = directory->path();
  standalone::ImportReport report;
  bool done;
  {
    os::PrivateFilesOpen filesOpen;
    InterruptHereForTest("load-starting");
    done = step(privateRequest, report);
  }
  {
    os::InterruptsDeferred deferred;
    directory.reset();
    ForgetPrivateDir();
  }
  PrintMessages(report, request, console);
  if (!done) failure = report.failure;
  return done;
}

}  // namespace

bool ImportFile(const ImportRequest& request, Console& console, model::Model& model,
                std::string& failure) {
  return RunPrivately(
      request, console, failure,
      [&](const standalone::ImportRequest& privateRequest, standalone::ImportReport& report) {
        return standalone::ImportShp(privateRequest, model, report);
      });
}

bool LoadFile(const ImportRequest& request, Console& console,
              const std::function<void(const ShpFile&)>& visit, std::string& failure) {
  return RunPrivately(
      request, console, failure,
      [&](const standalone::ImportRequest& privateRequest, standalone::ImportReport& report) {
        return standalone::LoadShp(privateRequest, visit, report);
      });
}

}  // namespace shpconv
