#include "plugin/CreatePlugIn.h"

#include <new>

#include "plugin/ShpImporter.h"

extern "C" PlugIn* CreatePlugIn() {
  // Should the construction throw, the new-expression gives the memory back
  // before the exception reaches the handler; it goes no further, since
  // nothing may cross into the host.
  try {
    return new (std::nothrow) ShpImporter();
  } catch (...) {
    return nullptr;
  }
}
