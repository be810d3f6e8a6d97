// One import run of a file into an in-memory model, as the host would do it,
// with shpconv's console in place of the dialogs.
#pragma once

#include <string>

#include "Console.h"
#include "model/Model.h"

namespace shpconv {

struct ImportRequest {
  std::string input;        // the path as the user gave it
  bool dropDebris = false;  // the answer to the debris question
  std::string linePrefix;   // put before each box printed
  bool hideNotice = false;  // leave out the compressed-file notice
};

// Runs the import of `request.input` into `model`. The boxes go to
// `console`. Returns true when the run finished; false when it failed, with
// `failure` set to what the user still needs to be told (empty when a box
// already said why).
bool ImportFile(const ImportRequest& request, Console& console, model::Model& model,
                std::string& failure);

}  // namespace shpconv
