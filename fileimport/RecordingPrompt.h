// The prompt handler of an import outside the host: the open-file dialog
// returns a given path, the debris question gets the request's answer, and
// every other box is recorded as a Message. Installed for the calling
// thread for the object's lifetime.
#pragma once

#include <string>
#include <vector>

#include "fileimport/ImportReport.h"
#include "platform/PromptHandler.h"

namespace fileimport {

class RecordingPrompt : public platform::PromptHandler {
 public:
  // The dialog returns `dialogPath`. Where the loader names it in its open
  // error, the message names `shownPath` instead, the file as the user
  // knows it.
  RecordingPrompt(std::string dialogPath, std::string shownPath, bool dropDebris,
                  std::vector<Message>& messages);
  ~RecordingPrompt() override;
  RecordingPrompt(const RecordingPrompt&) = delete;
  RecordingPrompt& operator=(const RecordingPrompt&) = delete;

  int MessageBox(const char* text, const char* caption, UINT style) override;
  BOOL OpenFileName(OPENFILENAMEA* request) override;

  bool dialogAnswered() const { return dialogAnswered_; }
  // Whether a box came up that could not be recorded for want of memory.
  bool messagesLost() const { return messagesLost_; }

 private:
  std::string dialogPath_;
  std::string shownPath_;
  bool dropDebris_;
  std::vector<Message>& messages_;
  platform::PromptHandler* previous_ = nullptr;
  bool dialogAnswered_ = false;
  bool messagesLost_ = false;
};

}  // namespace fileimport
