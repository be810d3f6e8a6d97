#include "ImportFile.h"

#include "ConsolePrompt.h"
#include "LoadSandbox.h"
#include "convert/ImportRun.h"
#include "os/Os.h"

namespace shpconv {

bool ImportFile(const ImportRequest& request, Console& console, model::Model& model,
                std::string& failure) {
  std::string error;
  auto sandbox = LoadSandbox::Open(os::PathFromText(request.input), error);
  if (!sandbox) {
    failure = error;
    return false;
  }
  PromptAnswers answers;
  answers.chosenFile = sandbox->inputName();
  answers.shownPath = os::TextOfPath(sandbox->inputPath());
  answers.dropDebris = request.dropDebris;
  answers.linePrefix = request.linePrefix;
  answers.hideNotice = request.hideNotice;
  ConsolePrompt prompt(console, answers);

  const int result = convert::Run(model::ToHandle(model));
  if (!prompt.dialogAnswered()) {
    failure = request.input + ": the import did not take the file";
    return false;
  }
  if (result == 0) return true;
  // An empty chunk list ends the run without a box of the run's own; the
  // loader has shown one unless the file simply holds no chunk.
  if (!prompt.reportedProblem()) failure = request.input + ": no chunks to import";
  return false;
}

}  // namespace shpconv
