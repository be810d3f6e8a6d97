// Finding a material's texture file beside the model it came from. The
// names come from files made on Windows, where letter case does not matter,
// so a name that is not there exactly is also looked for in another case.
// The folder is listed once (BitmapFolder), and each name is then a hash
// look-up, so that an import costs time in proportion to its materials plus
// the folder's entries, however many names are missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace fileimport {

// Reads the bitmap at `path` whole into `bytes`. Opened as the loader opens
// its input, so that a pipe or device put where Find saw a regular file is
// refused at once, never waited on. False when it cannot be read. May throw
// std::bad_alloc.
bool ReadBitmapFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

class BitmapFolder {
 public:
  // Lists `directory` (nothing when it cannot be listed: then only exact
  // names are found). May throw std::bad_alloc.
  explicit BitmapFolder(std::filesystem::path directory);

  // The file `fileName` in the folder: that exact name when it is a regular
  // file there, otherwise the entry whose name equals it when ASCII letter
  // case is ignored (the first such regular file in byte order when several
  // do). SHP texts are 8-bit (Latin-1); a name with bytes above 0x7F is also
  // looked for as its UTF-8 form, as a file copied to a UTF-8 system is
  // named ("t\xFC" is found as "tü"). At each step the name's own bytes win
  // over its UTF-8 form: exact bytes, then exact UTF-8, then another case of
  // the bytes, then another case of the UTF-8 form. Returns an empty path
  // when there is none, and for a name that is not a plain file name (empty,
  // ".", "..", or holding a '/', '\\' or NUL), so that a name from a file
  // never leads outside the folder. May throw std::bad_alloc.
  std::filesystem::path Find(const std::string& fileName) const;

 private:
  struct Entry {
    std::string name;  // as the system's narrow text
    std::filesystem::path path;
  };
  std::filesystem::path ExactFile(const std::string& name) const;
  std::filesystem::path OtherCaseFile(const std::string& name) const;

  std::filesystem::path directory_;
  bool listed_ = false;
  // Keyed by the name in ASCII lower case; each list in byte order.
  std::unordered_map<std::string, std::vector<Entry>> byLowerName_;
};

}  // namespace fileimport
