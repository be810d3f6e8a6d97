// Texts as glTF wants them: names from SHP files are 8-bit texts of no
// stated encoding, and JSON needs UTF-8; file names go in as URI references.
#pragma once

#include <string>

namespace writers {

// `text` unchanged when it is valid UTF-8; otherwise each byte read as a
// Latin-1 character, so that no name is lost or made invalid.
std::string TextAsUtf8(const std::string& text);

// Each byte of `text` read as a Latin-1 character, in UTF-8: how the file's
// object names are given out.
std::string Latin1AsUtf8(const std::string& text);

// A relative URI reference to the file `fileName` beside the .gltf: every
// byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
// percent-encoded, so that spaces, "#", "%" and non-ASCII names survive.
std::string FileNameAsUri(const std::string& fileName);

}  // namespace writers
