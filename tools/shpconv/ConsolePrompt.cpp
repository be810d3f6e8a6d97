#include "ConsolePrompt.h"

#include <cstring>

namespace shpconv {
namespace {

constexpr const char* kDebrisQuestion = "Should debris meshes be discarded from conversion?";
constexpr const char* kNoticeCaption = "Compressed SHP file?";

bool IsYesNo(UINT style) {
  return (style & 0xF) == MB_YESNO;
}

}  // namespace

ConsolePrompt::ConsolePrompt(Console& console, PromptAnswers answers)
    : console_(console), answers_(std::move(answers)) {
  previous_ = platform::SetPromptHandler(this);
}

ConsolePrompt::~ConsolePrompt() {
  platform::SetPromptHandler(previous_);
}

int ConsolePrompt::MessageBox(const char* text, const char* caption, UINT style) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "";
  if (IsYesNo(style) && body == kDebrisQuestion) return answers_.dropDebris ? IDYES : IDNO;

  const bool notice = title == kNoticeCaption && (style & MB_ICONERROR) == 0;
  if (!notice) reportedProblem_ = true;
  if (!(notice && answers_.hideNotice)) {
    std::string shown = body;
    if (body == "Error opening " + answers_.chosenFile + "!") {
      shown = "Error opening " + answers_.shownPath + "!";
    }
    console_.Line(answers_.linePrefix + title + ": " + shown);
  }
  return IsYesNo(style) ? IDNO : IDOK;
}

BOOL ConsolePrompt::OpenFileName(OPENFILENAMEA* request) {
  const std::string& path = answers_.chosenFile;
  if (!request || !request->lpstrFile || path.size() + 1 > request->nMaxFile) return 0;
  std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
  dialogAnswered_ = true;
  return 1;
}

}  // namespace shpconv
