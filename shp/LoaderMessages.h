// The loader's fixed texts: what it tells the user when a file cannot be
// loaded, and the notice before a compressed file is unpacked. Hosts of the
// import that answer boxes themselves recognise them by these constants.
#pragma once

namespace shp {

constexpr const char* kLoadFailedCaption = "Something went wrong...";
// wsprintfA format; %s is the path in use.
constexpr const char* kOpenErrorFormat = "Error opening %s!";
constexpr const char* kNotShpText =
    "The file you attempted to load doesn't appear to be a compressed or uncompressed SHP file!";
// Memory ran out while loading: the import's own out-of-memory box.
constexpr const char* kOutOfMemoryCaption = "Error";
constexpr const char* kOutOfMemoryText = "Not enough memory to import this file!";
constexpr const char* kCompressedNoticeCaption = "Compressed SHP file?";
constexpr const char* kCompressedNoticeText =
    "The file you attempted to load is compressed. I'll uncompress it, check if it's a SHP file "
    "and load it if possible";

}  // namespace shp
