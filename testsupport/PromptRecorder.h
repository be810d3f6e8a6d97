// A prompt handler for tests: records every box and dialog request in order
// and answers from a script. Installed for its lifetime.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/PromptHandler.h"

namespace testsupport {

struct RecordedBox {
  std::string text;
  std::string caption;
  UINT style = 0;
  bool operator==(const RecordedBox& other) const {
    return text == other.text && caption == other.caption && style == other.style;
  }
};

// Every field of one open-file request as the dialog received it.
struct RecordedDialog {
  DWORD structSize = 0;
  bool hasOwner = false, hasInstance = false, hasCustomFilter = false;
  bool hasFileTitle = false, hasInitialDir = false, hasHook = false, hasTemplate = false;
  std::vector<std::string> filter;  // the NUL-separated strings, final empty one excluded
  DWORD filterIndex = 0;
  DWORD maxFile = 0;
  std::string initialFile;  // the file buffer's text when the dialog opened
  std::string title;
  DWORD flags = 0;
  std::string defaultExtension;
};

class PromptRecorder : public platform::PromptHandler {
 public:
  PromptRecorder() { previous_ = platform::SetPromptHandler(this); }
  ~PromptRecorder() override { platform::SetPromptHandler(previous_); }

  // Answers for the coming boxes, in order; once used up, boxes get IDOK
  // (IDNO for a Yes/No box).
  std::deque<int> answers;
  // The path the next dialogs return, in order; once used up, they cancel.
  std::deque<std::string> chosenFiles;

  std::vector<RecordedBox> boxes;
  std::vector<RecordedDialog> dialogs;

  int MessageBox(const char* text, const char* caption, UINT style) override {
    boxes.push_back({text ? text : "<null>", caption ? caption : "<null>", style});
    if (!answers.empty()) {
      int answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return (style & 0xF) == MB_YESNO ? IDNO : IDOK;
  }

  BOOL OpenFileName(OPENFILENAMEA* request) override {
    RecordedDialog dialog;
    dialog.structSize = request->lStructSize;
    dialog.hasOwner = request->hwndOwner != nullptr;
    dialog.hasInstance = request->hInstance != nullptr;
    dialog.hasCustomFilter = request->lpstrCustomFilter != nullptr;
    dialog.hasFileTitle = request->lpstrFileTitle != nullptr;
    dialog.hasInitialDir = request->lpstrInitialDir != nullptr;
    dialog.hasHook = request->lpfnHook != nullptr;
    dialog.hasTemplate = request->lpTemplateName != nullptr;
    for (const char* p = request->lpstrFilter; p && *p; p += std::string(p).size() + 1) {
      dialog.filter.push_back(p);
    }
    dialog.filterIndex = request->nFilterIndex;
    dialog.maxFile = request->nMaxFile;
    dialog.initialFile = request->lpstrFile ? request->lpstrFile : "<null>";
    dialog.title = request->lpstrTitle ? request->lpstrTitle : "<null>";
    dialog.flags = request->Flags;
    dialog.defaultExtension = request->lpstrDefExt ? request->lpstrDefExt : "<null>";
    dialogs.push_back(dialog);
    if (chosenFiles.empty() || !request->lpstrFile) return 0;
    std::string path = chosenFiles.front();
    chosenFiles.pop_front();
    if (path.size() + 1 > request->nMaxFile) return 0;  // as the real dialog: buffer too small
    path.copy(request->lpstrFile, path.size());
    request->lpstrFile[path.size()] = '\0';
    return 1;
  }

 private:
  platform::PromptHandler* previous_ = nullptr;
};

}  // namespace testsupport
