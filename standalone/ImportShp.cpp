#include "standalone/ImportShp.h"

#include <fstream>
#include <new>
#include <system_error>

#include "convert/ImportPrompts.h"
#include "convert/ImportRun.h"
#include "platform/TemporaryFile.h"
#include "standalone/RecordingPrompt.h"

namespace standalone {
namespace {

namespace fs = std::filesystem;

// The longest path the open-file dialog's buffer holds (the loader's own
// copy holds more).
constexpr std::size_t kDialogPathLimit = convert::kDialogPathCapacity - 1;

std::string AbsoluteText(const std::string& input) {
  std::error_code code;
  // Kept as it is when already absolute: on Windows a path's string() is
  // UTF-8, where the loader's fopen takes the ANSI code page.
  if (fs::path(input).is_absolute()) return input;
  const fs::path absolute = fs::absolute(input, code);
  return code ? input : absolute.string();
}

bool CanRead(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return static_cast<bool>(stream);
}

// One load in the caller's directory: the temporary file's path set for
// this thread, and what the dialog returns. The dialog returns the input's
// absolute path, as a real dialog does, and the messages name it so; an
// input beyond the dialog's buffer is copied under a short name first.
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
    if (temporary.string().size() >= ShpFile::kPathCapacity) {
      failure = "the temporary directory's path " + request_.workDir.string() +
                " is too long for the loader";
      return false;
    }
    temporary_ = temporary;
    shownPath_ = AbsoluteText(request_.input);
    if (shownPath_.size() <= kDialogPathLimit) {
      dialogPath_ = shownPath_;
      return true;
    }
    const fs::path copy = request_.workDir / kWorkInputCopyName;
    dialogPath_ = copy.string();
    std::error_code code;
    fs::copy_file(request_.input, copy, fs::copy_options::overwrite_existing, code);
    if (!code) {
      copy_ = copy;
      return true;
    }
    // A file that cannot be read is the loader's to report, by the user's
    // name: the dialog then returns a name where nothing is.
    if (!CanRead(request_.input)) return true;
    failure = "cannot copy " + request_.input + " into " + request_.workDir.string() + ": " +
              code.message();
    return false;
  }

  const std::string& dialogPath() const { return dialogPath_; }
  const std::string& shownPath() const { return shownPath_; }
  std::string temporaryPath() const { return temporary_.string(); }

 private:
  const ImportRequest& request_;
  fs::path temporary_;
  fs::path copy_;
  std::string dialogPath_;
  std::string shownPath_;
};

// Runs `body` with the session's temporary path and prompt in place; the
// shared frame of an import and a load.
template <typename Body>
bool RunSession(const ImportRequest& request, ImportReport& report, Body&& body) noexcept {
  try {
    Session session(request);
    if (!session.Prepare(report.failure)) return false;
    const std::string temporary = session.temporaryPath();
    platform::ScopedTemporaryFilePath scopedTemporary(temporary.c_str());
    RecordingPrompt prompt(session.dialogPath(), session.shownPath(), request.dropDebris,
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

bool ImportShp(const ImportRequest& request, model::Model& model, ImportReport& report) noexcept {
  return RunSession(request, report, [&](const Session&, const RecordingPrompt& prompt) {
    const int result = convert::Run(model::ToHandle(model));
    if (!prompt.dialogAnswered()) {
      report.failure = request.input + ": the import did not take the file";
      return false;
    }
    if (result == 0 && model.outOfMemory) {
      // The run finished, but the model lacks what did not fit in memory.
      report.failure = request.input + ": not enough memory to import it";
      return false;
    }
    if (result == 0) return true;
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

}  // namespace standalone
