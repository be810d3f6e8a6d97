// Windows has no mkstemp or mkdtemp: new private files and directories get
// a name with this part, made with CREATE_NEW or CreateDirectoryW, and on a
// clash the next one is tried.
#pragma once

#include <string>

namespace fileimport {

// A name part no earlier call in this process gave (a counter), and most
// likely no other process (the process id and the clock). Windows only.
std::wstring UniqueNameSuffix();

}  // namespace fileimport
