#include "plugin/CreatePlugIn.h"

#include <new>

#include "plugin/ShpImporter.h"

extern "C" PlugIn* CreatePlugIn() {
  // The constructor cannot throw (it is noexcept), so the nothrow form's
  // null for memory that cannot be had is the only failure.
  return new (std::nothrow) ShpImporter();
}
