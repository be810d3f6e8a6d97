/*
 * Answers message boxes and file dialogs in code, so that a conversion runs without a user.
 * Constructing the object installs it as the handler and destroying it puts the earlier one back,
 * so nested instances must end in reverse order. Boxes are told apart by their text, caption and
 * style, and two flags keep what happened for the caller.
 */
#include "ConsolePrompt.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "convert/ImportMessages.h"
#include "shp/LoaderMessages.h"

namespace shpconv {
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
  // Returns before the flag and the printing below, so this question is neither shown nor counted
  // as a problem.
  if (IsYesNo(style) && body == convert::kDebrisQuestionText) {
    return answers_.dropDebris ? IDYES : IDNO;
  }

  const bool notice = title == shp::kCompressedNoticeCaption && (style & MB_ICONERROR) == 0;
  if (!notice) reportedProblem_ = true;
  if (!(notice && answers_.hideNotice)) {
    std::string shown = body;
    if (body == OpenErrorText(answers_.chosenFile)) shown = OpenErrorText(answers_.shownPath);
    console_.Line(answers_.linePrefix + title + ": " + shown);
  }
  return IsYesNo(style) ? IDNO : IDOK;
}

BOOL ConsolePrompt::OpenFileName(OPENFILENAMEA* request) {
  const std::string& path = answers_.chosenFile;
  // The + 1 is for the terminator; a path that does not fit is refused whole, not cut.
  if (!request || !request->lpstrFile || path.size() + 1 > request->nMaxFile) return 0;
  std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
  dialogAnswered_ = true;
  return 1;
}

}  // namespace shpconv
