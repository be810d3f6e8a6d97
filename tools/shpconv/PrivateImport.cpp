#include "PrivateImport.h"

#include "InterruptCleanup.h"
#include "standalone/ImportShp.h"
#include "standalone/PrivateTempDir.h"

namespace shpconv {
namespace {

void PrintMessages(const standalone::ImportReport& report, const ImportRequest& request,
                   Console& console) {
  for (const standalone::Message& message : report.messages) {
    if (request.hideNotice && standalone::IsCompressedNotice(message)) continue;
    console.Line(request.linePrefix + message.caption + ": " + message.text);
  }
}

// Runs `step` (ImportShp or LoadShp) in a private directory made for it.
template <typename Step>
bool RunPrivately(const ImportRequest& request, Console& console, std::string& failure,
                  Step&& step) {
  std::string error;
  std::unique_ptr<standalone::PrivateTempDir> directory =
      standalone::PrivateTempDir::Create("shpconv", error);
  if (!directory) {
    failure = error;
    return false;
  }
  WatchPrivateDir(directory->path().string(), standalone::kWorkInputCopyName);
  standalone::ImportRequest privateRequest;
  privateRequest.input = request.input;
  privateRequest.dropDebris = request.dropDebris;
  privateRequest.workDir = directory->path();
  standalone::ImportReport report;
  const bool done = step(privateRequest, report);
  ForgetPrivateDir();
  directory.reset();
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
