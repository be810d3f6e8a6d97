// The import and the loader as shpconv runs them: in a private temporary
// directory of its own for each file, which an interrupt removes too, with
// the boxes printed to the console as "Caption: text".
#pragma once

#include <functional>
#include <string>

#include "Console.h"
#include "model/Model.h"
#include "shp/ShpFile.h"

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

// Runs the loader alone and lets `visit` see the file; false, with
// `failure` set as for ImportFile, when it was refused.
bool LoadFile(const ImportRequest& request, Console& console,
              const std::function<void(const ShpFile&)>& visit, std::string& failure);

}  // namespace shpconv
