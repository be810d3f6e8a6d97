// The library's one export: the factory the host calls.
#pragma once

#include "plugin/PlugIn.h"

// Returns a new ShpImporter, or null when its memory cannot be had (no
// message, nothing kept). The object is the caller's; it is deleted through
// PlugIn. Nothing is thrown.
extern "C" PlugIn* CreatePlugIn();
