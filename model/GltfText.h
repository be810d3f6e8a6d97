// Names from SHP files are 8-bit texts of no stated encoding; JSON needs
// UTF-8.
#pragma once

#include <string>

namespace model {

// `text` unchanged when it is valid UTF-8; otherwise each byte read as a
// Latin-1 character, so that no name is lost or made invalid.
std::string TextAsUtf8(const std::string& text);

}  // namespace model
