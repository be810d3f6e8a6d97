#include "fileimport/ImportShp.h"

#include <fstream>
#include <new>
#include <system_error>

#include "convert/ImportPrompts.h"
#include "convert/ImportRun.h"
#include "fileimport/FileObjectRecorder.h"
#include "fileimport/RecordingPrompt.h"
#include "fileimport/SystemText.h"
#include "platform/TemporaryFile.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

// The longest path the open-file dialog's buffer holds (the loader's own
// copy holds more).
constexpr std::size_t kDialogPathLimit = convert::kDialogPathCapacity - 1;

bool CanRead(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return static_cast<bool>(stream);
}

// One load in the caller's directory: the temporary file's path set for
// this thread, and what the dialog returns: the input as given, or for an
// input beyond the dialog's buffer a copy under a short name.
class Session {
 public:
  explicit Session(const ImportRequest& request) : request_(request) {}
  ~Session() {
    std::error_code ignored;
    if (!copy_.empty()) fs::remove(copy_, ignored);
    // A temporary file the loader kept after a refusal is of no use here.
    if (!temporary_.empty()) fs::remove(temporary_, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Prepare(std::string& failure) {
    const fs::path temporary = request_.workDir / kWorkTemporaryName;
    temporaryText_ = SystemTextOfPath(temporary);
    if (temporaryText_.size() >= ShpFile::kPathCapacity) {
      failure = "the temporary directory's path " + SystemTextOfPath(request_.workDir) +
                " is too long for the loader";
      return false;
    }
    temporary_ = temporary;
    shownName_ = request_.shownName.empty() ? request_.input : request_.shownName;
    if (request_.input.size() <= kDialogPathLimit) {
      dialogPath_ = request_.input;
      return true;
    }
    const fs::path copy = request_.workDir / kWorkInputCopyName;
    const fs::path input = PathFromSystemText(request_.input);
    dialogPath_ = SystemTextOfPath(copy);
    std::error_code code;
    fs::copy_file(input, copy, fs::copy_options::overwrite_existing, code);
    if (!code) {
      copy_ = copy;
      // A read-only input gives a read-only copy, which Windows would not
      // remove with the directory.
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, code);
      return true;
    }
    // A file that cannot be read is the loader's to report, by the user's
    // name: the dialog then returns a name where nothing is.
    if (!CanRead(input)) return true;
    failure = "cannot copy " + request_.input + " into " + SystemTextOfPath(request_.workDir) +
              ": " + code.message();
    return false;
  }

  const std::string& dialogPath() const { return dialogPath_; }
  const std::string& shownName() const { return shownName_; }
  const std::string& temporaryPath() const { return temporaryText_; }

 private:
  const ImportRequest& request_;
  fs::path temporary_;
  std::string temporaryText_;
  fs::path copy_;
  std::string dialogPath_;
  std::string shownName_;
};

// Runs `body` with the session's temporary path and prompt in place; the
// shared frame of an import and a load.
template <typename Body>
bool RunSession(const ImportRequest& request, ImportReport& report, Body&& body) noexcept {
  try {
    Session session(request);
    if (!session.Prepare(report.failure)) return false;
    platform::ScopedTemporaryFilePath scopedTemporary(session.temporaryPath().c_str());
    RecordingPrompt prompt(session.dialogPath(), session.shownName(), request.dropDebris,
                           report.messages);
    const bool done = body(session, prompt);
    if (prompt.messagesLost()) {
      report.failure = request.input + ": not enough memory to keep the import's messages";
      return false;
    }
    return done;
  } catch (const std::bad_alloc&) {
    report.failure = request.input + ": not enough memory to import it";
  } catch (...) {
    report.failure = request.input + ": the import failed unexpectedly";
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

bool LoadShp(const ImportRequest& request, const std::function<void(const ShpFile&)>& visit,
             ImportReport& report) noexcept {
  return RunSession(request, report, [&](const Session& session, const RecordingPrompt&) {
    const ShpFile file(session.dialogPath().c_str());
    visit(file);
    // The loader never refuses with chunks in hand; an empty list is a
    // refusal only when it said so.
    return file.next != nullptr || !ReportsProblem(report);
  });
}

}  // namespace fileimport
