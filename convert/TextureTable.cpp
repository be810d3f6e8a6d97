/*
 * The set holds views of the stored names, so a name is stored first and removed again if the
 * set's insertion throws.
 */
#include "convert/TextureTable.h"

namespace convert {

bool TextureTable::Add(std::string_view name) {
  if (known_.count(name) != 0) return false;
  names_.emplace_back(name);
  try {
    known_.insert(names_.back());
  } catch (...) {
    names_.pop_back();
    throw;
  }
  return true;
}

}  // namespace convert
