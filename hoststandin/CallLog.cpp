/*
 * Turns the arguments and results of zk* calls into text for the call log. Handles become a kind
 * and element numbers, so vertex 5 of mesh 1 reads "vertex 1.5", while null arrays and texts
 * become the bare word null.
 */
#include "hoststandin/CallLog.h"

#include <cstdio>

namespace model {

std::string DescribeMaterial(const ElementRef& ref) {
  return "material " + std::to_string(ref.index);
}

std::string DescribeMesh(const ElementRef& ref) {
  return "mesh " + std::to_string(ref.mesh);
}

std::string DescribeVertex(const ElementRef& ref) {
  return "vertex " + std::to_string(ref.mesh) + "." + std::to_string(ref.index);
}

std::string DescribeTriangle(const ElementRef& ref) {
  return "triangle " + std::to_string(ref.mesh) + "." + std::to_string(ref.index);
}

std::string DescribeFloats(const float* values, int count) {
  if (!values) return "null";
  std::string text = "{";
  for (int i = 0; i < count; ++i) {
    char number[32];
    // Nine significant digits tell any two different finite 32-bit floats apart: 0.1f prints as
    // 0.100000001.
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(values[i]));
    if (i > 0) text += ' ';
    text += number;
  }
  return text + "}";
}

std::string DescribeIndices(const std::uint16_t* values, int count) {
  if (!values) return "null";
  std::string text = "{";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(values[i]);
  }
  return text + "}";
}

std::string DescribeText(const char* text) {
  if (!text) return "null";
  return "\"" + std::string(text) + "\"";
}

}  // namespace model
