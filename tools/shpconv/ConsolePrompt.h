// The prompt handler of shpconv: the open-file dialog is answered with the
// input's name, the debris question from the command line, and every other
// box is printed as "Caption: text".
#pragma once

#include <string>

#include "Console.h"
#include "platform/PromptHandler.h"

namespace shpconv {

struct PromptAnswers {
  std::string chosenFile;   // what the open-file dialog returns
  bool dropDebris = false;  // the answer to the debris question
  // The loader names the file it could not open; where it names
  // `chosenFile`, the user's own path `shownPath` is printed instead.
  std::string shownPath;
  std::string linePrefix;   // put before each printed box (names the file in a batch)
  bool hideNotice = false;  // leave out the compressed-file notice (-q)
};

class ConsolePrompt : public platform::PromptHandler {
 public:
  // Installed for the object's lifetime; the previous handler comes back after.
  ConsolePrompt(Console& console, PromptAnswers answers);
  ~ConsolePrompt() override;
  ConsolePrompt(const ConsolePrompt&) = delete;
  ConsolePrompt& operator=(const ConsolePrompt&) = delete;

  int MessageBox(const char* text, const char* caption, UINT style) override;
  BOOL OpenFileName(OPENFILENAMEA* request) override;

  // Whether a box other than the compressed-file notice and the debris
  // question came up: the loader or the run said why it gave up.
  bool reportedProblem() const { return reportedProblem_; }
  bool dialogAnswered() const { return dialogAnswered_; }

 private:
  Console& console_;
  PromptAnswers answers_;
  platform::PromptHandler* previous_ = nullptr;
  bool reportedProblem_ = false;
  bool dialogAnswered_ = false;
};

}  // namespace shpconv
