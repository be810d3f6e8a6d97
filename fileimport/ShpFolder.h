// The SHP files of a folder tree, as a face takes a folder the user gives:
// every file below it whose name ends in ".shp" in any letter case, in the
// order of their names. Links to folders are not entered: one may lead out
// of the tree, or back up into it (a loop); whatever lies inside the tree
// is reached by its own path anyway. Links to files are taken as the files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fileimport {

// Whether `name` (one part or a whole path) ends in ".shp", any letter case.
bool HasShpExtension(const std::filesystem::path& name);

// How the user would write `relative` below `folder` (as the user typed
// it): the folder's text, a separator unless it ends in one, the rest as
// the system writes paths.
std::string TextBelow(const std::string& folder, const std::filesystem::path& relative);

struct ShpFolderListing {
  // Relative to the folder; folder by folder, files and folders in one order
  // by name (letters compared without case first, then as they are).
  std::vector<std::filesystem::path> files;
  // Set when a folder of the tree cannot be listed: why, naming it as
  // `shown` / its relative path.
  std::string error;
};

// Lists the tree below `folder` (which the user named `shown`); the walk
// costs what the tree holds, nothing more. May throw std::bad_alloc.
ShpFolderListing FindShpFiles(const std::filesystem::path& folder, const std::string& shown);

}  // namespace fileimport
