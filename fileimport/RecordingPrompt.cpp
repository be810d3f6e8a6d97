#include "fileimport/RecordingPrompt.h"

#include <cstdio>
#include <cstring>

#include "convert/ImportMessages.h"
#include "shp/LoaderMessages.h"

namespace fileimport {
namespace {

bool IsYesNo(UINT style) {
  return (style & 0xF) == MB_YESNO;
}

// The loader's open error as it names `path`, from the loader's own format.
std::string OpenErrorText(const std::string& path) {
  std::vector<char> text(std::strlen(shp::kOpenErrorFormat) + path.size() + 1);
  std::snprintf(text.data(), text.size(), shp::kOpenErrorFormat, path.c_str());
  return text.data();
}

}  // namespace

RecordingPrompt::RecordingPrompt(std::string dialogPath, std::string shownPath, bool dropDebris,
                                 std::vector<Message>& messages)
    : dialogPath_(std::move(dialogPath)),
      shownPath_(std::move(shownPath)),
      dropDebris_(dropDebris),
      messages_(messages) {
  previous_ = platform::SetPromptHandler(this);
}

RecordingPrompt::~RecordingPrompt() {
  platform::SetPromptHandler(previous_);
}

int RecordingPrompt::MessageBox(const char* text, const char* caption, UINT style) {
  const bool yesNo = IsYesNo(style);
  if (yesNo && text && std::strcmp(text, convert::kDebrisQuestionText) == 0) {
    return dropDebris_ ? IDYES : IDNO;
  }
  // The loader and the run call in without expecting an exception, as from
  // a real box: a message that cannot be stored is counted as lost instead.
  try {
    std::string body = text ? text : "";
    if (dialogPath_ != shownPath_ && body == OpenErrorText(dialogPath_)) {
      body = OpenErrorText(shownPath_);
    }
    messages_.push_back({caption ? caption : "", std::move(body), style});
  } catch (...) {
    messagesLost_ = true;
  }
  return yesNo ? IDNO : IDOK;
}

BOOL RecordingPrompt::OpenFileName(OPENFILENAMEA* request) {
  if (!request || !request->lpstrFile || dialogPath_.size() + 1 > request->nMaxFile) return 0;
  std::memcpy(request->lpstrFile, dialogPath_.c_str(), dialogPath_.size() + 1);
  dialogAnswered_ = true;
  return 1;
}

}  // namespace fileimport
