// Where the stand-in's MessageBoxA and GetOpenFileNameA go. Tests install a
// handler that scripts answers and records requests; shpconv installs one
// that answers from its command line.
#pragma once

#include "platform/Win32Api.h"

namespace platform {

class PromptHandler {
 public:
  virtual ~PromptHandler() = default;
  // Returns the button pressed for this box.
  virtual int MessageBox(const char* text, const char* caption, UINT style) = 0;
  // Fills request->lpstrFile and returns nonzero, or returns zero to cancel.
  virtual BOOL OpenFileName(OPENFILENAMEA* request) = 0;
};

// Installs `handler` (not owned) for the calling thread and returns the one
// it replaces. Null restores the default, which prints boxes to stderr,
// answers No/OK and cancels dialogs.
PromptHandler* SetPromptHandler(PromptHandler* handler);

}  // namespace platform
