#include "fileimport/ImportShp.h"

#include <new>
#include <system_error>

#include "convert/ImportPrompts.h"
#include "convert/ImportRun.h"
#include "fileimport/FileObjectRecorder.h"
#include "fileimport/LoaderInput.h"
#include "fileimport/PathText.h"
#include "fileimport/RecordingPrompt.h"
#include "platform/LoadSignals.h"
#include "platform/TemporaryFile.h"
#include "shp/LoaderMessages.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

// The longest path the open-file dialog's buffer holds (the loader's own
// copy holds more).
constexpr std::size_t kDialogPathLimit = convert::kDialogPathCapacity - 1;

// One load in the caller's directory: the temporary file's path set for
// this thread, and what the dialog returns (see LoaderInput.h).
class Session {
 public:
  explicit Session(const ImportRequest& request) : request_(request) {}
  ~Session() {
    std::error_code ignored;
    // A temporary file the loader kept after a refusal is of no use here.
    if (!temporary_.empty()) fs::remove(temporary_, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Prepare(std::string& failure) {
    const fs::path temporary = request_.workDir / kWorkTemporaryName;
    if (!LoaderPathOf(temporary, temporaryText_)) {
      failure = "the temporary directory's path " + TextOfPath(request_.workDir) +
                " has no form the loader can open";
      return false;
    }
    if (temporaryText_.size() >= shp::ShpFile::kPathCapacity) {
      failure = "the temporary directory's path " + TextOfPath(request_.workDir) +
                " is too long for the loader";
      return false;
    }
    temporary_ = temporary;
    shownName_ = request_.shownName.empty() ? request_.input : request_.shownName;
    return input_.Prepare(request_.input, request_.workDir, kDialogPathLimit, failure);
  }

  const std::string& dialogPath() const { return input_.path(); }
  const std::string& shownName() const { return shownName_; }
  const std::string& temporaryPath() const { return temporaryText_; }

 private:
  const ImportRequest& request_;
  fs::path temporary_;
  std::string temporaryText_;
  LoaderInput input_;
  std::string shownName_;
};

// The loader's boxes of a load that ran out of memory (the out-of-memory
// box, or the refusal of what was loaded so far): the failure says it.
void DropLoadFailureBoxes(ImportReport& report) {
  auto& messages = report.messages;
  for (auto it = messages.begin(); it != messages.end();) {
    const bool dropped = it->text == shp::kNotShpText || it->text == shp::kOutOfMemoryText;
    it = dropped ? messages.erase(it) : it + 1;
  }
}

// Runs `body` with the session's temporary path and prompt in place; the
// shared frame of an import and a load.
template <typename Body>
bool RunSession(const ImportRequest& request, ImportReport& report, Body&& body) noexcept {
  // The handlers' texts are made first: a handler that needed memory would
  // end the process, here where memory is what ran out.
  std::string noMemory, unexpected;
  try {
    noMemory = request.input + ": not enough memory to import it";
    unexpected = request.input + ": the import failed unexpectedly";
  } catch (const std::bad_alloc&) {
    report.outOfMemory = true;
    return false;
  }
  try {
    Session session(request);
    if (!session.Prepare(report.failure)) return false;
    platform::ScopedTemporaryFilePath scopedTemporary(session.temporaryPath().c_str());
    RecordingPrompt prompt(session.dialogPath(), session.shownName(), request.dropDebris,
                           report.messages);
    platform::ClearLoadOutOfMemory();
    platform::ClearTemporaryFileFailure();
    bool done = body(session, prompt);
    if (const int error = platform::TemporaryFileFailure()) {
      // The loader's box calls the file no SHP file; the reason is the
      // temporary file (a full disk, say).
      platform::ClearTemporaryFileFailure();
      DropLoadFailureBoxes(report);
      report.failure = request.input + ": cannot write the unpacked file into " +
                       TextOfPath(request.workDir) + ": " +
                       std::error_code(error, std::generic_category()).message();
      done = false;
    }
    if (platform::LoadRanOutOfMemory()) {
      // Told once, as this face tells a failure.
      platform::ClearLoadOutOfMemory();
      DropLoadFailureBoxes(report);
      report.failure = request.input + ": not enough memory to load it";
      done = false;
    }
    if (prompt.messagesLost()) {
      report.failure = request.input + ": not enough memory to keep the import's messages";
      return false;
    }
    return done;
  } catch (const std::bad_alloc&) {
    report.failure.swap(noMemory);
    report.outOfMemory = true;
  } catch (...) {
    report.failure.swap(unexpected);
  }
  return false;
}

}  // namespace

bool ImportShp(const ImportRequest& request, model::Model& model, ImportReport& report,
               writers::FileObjects* objects) noexcept {
  return RunSession(request, report, [&](const Session&, const RecordingPrompt& prompt) {
    writers::FileObjects recorded;
    FileObjectRecorder recorder(recorded);
    const int result = convert::Run(model::ToHandle(model), objects ? &recorder : nullptr);
    if (!prompt.dialogAnswered()) {
      report.failure = request.input + ": the import did not take the file";
      return false;
    }
    if (result == 0 && model.outOfMemory) {
      // The run finished, but the model lacks what did not fit in memory.
      report.failure = request.input + ": not enough memory to import it";
      return false;
    }
    if (result == 0 && objects && recorder.meshCount() != model.meshes.size()) {
      report.failure = request.input + ": the import's objects do not match its meshes";
      return false;
    }
    if (result == 0) {
      if (objects) *objects = std::move(recorded);
      return true;
    }
    // An empty chunk list ends the run without a box of the run's own; the
    // loader has shown one unless the file simply holds no chunk.
    if (!ReportsProblem(report)) report.failure = request.input + ": no chunks to import";
    return false;
  });
}

bool LoadShp(const ImportRequest& request, const std::function<void(const shp::ShpFile&)>& visit,
             ImportReport& report) noexcept {
  return RunSession(request, report, [&](const Session& session, const RecordingPrompt&) {
    const shp::ShpFile file(session.dialogPath().c_str());
    visit(file);
    // The loader never refuses with chunks in hand; an empty list is a
    // refusal only when it said so.
    return file.next != nullptr || !ReportsProblem(report);
  });
}

void CancelLoads() noexcept {
  platform::SetLoadsCancelled(true);
}

}  // namespace fileimport
