// One conversion of the viewer page: an SHP file and the bitmaps given with
// it, imported as shpconv does and written as GLB (laid out as the file's
// objects, as shpconv writes it by default), all inside the module's
// own memory file system. Whatever a conversion puts there is removed
// before it returns, so a long session leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fileimport/ImportReport.h"

namespace web {

struct InputFile {
  std::string name;  // as the user's browser gave it
  std::vector<std::uint8_t> bytes;
};

struct ConversionRequest {
  InputFile shp;
  std::vector<InputFile> bitmaps;  // looked up by the materials' texture names
  bool dropDebris = false;         // the answer to the import's debris question
};

struct MeshSummary {
  std::string name;      // UTF-8, as the GLB names it
  std::string material;  // empty when the mesh names no material
  std::size_t vertices = 0;
  std::size_t triangles = 0;
};

// An object of the file that gave meshes, in file order.
struct ObjectSummary {
  int number = 0;    // its record's number in the object table
  std::string name;  // its Latin-1 name in UTF-8, as the GLB names it
  float origin[3] = {0, 0, 0};
  bool debris = false;
  std::vector<std::size_t> meshes;  // indices into Conversion::meshes
};

struct Conversion {
  bool converted = false;                     // the GLB holds the whole model
  std::vector<std::uint8_t> glb;              // empty unless converted
  std::vector<fileimport::Message> messages;  // the boxes the plug-in would have shown
  std::vector<std::string> warnings;          // one line each, about textures
  std::string failure;                        // why the file failed when no message says it
  std::vector<MeshSummary> meshes;
  std::vector<ObjectSummary> objects;
  std::size_t vertices = 0;
  std::size_t triangles = 0;
  std::size_t materials = 0;
  int texturesWanted = 0;
  int texturesFound = 0;
};

// Files in messages and warnings are named as the user named them, not by
// where the conversion put them.
Conversion Convert(const ConversionRequest& request) noexcept;

// A name the conversion can use as a file name of its own directory: the
// last part of `name` after any "/" or "\", or empty when that is "", "."
// or "..".
std::string PlainFileName(const std::string& name);

}  // namespace web
