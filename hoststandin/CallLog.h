// Formatting of the optional call log of the in-memory model: one line per
// zk* call, "name(arguments) -> result", with handles named by element
// number ("material 0", "mesh 1", "vertex 1.5" for vertex 5 of mesh 1) and
// floats as "%.9g", so tests can compare whole call sequences as text.
#pragma once

#include <cstdint>
#include <string>

#include "hoststandin/Handles.h"

namespace model {

std::string DescribeMaterial(const ElementRef& ref);
std::string DescribeMesh(const ElementRef& ref);
std::string DescribeVertex(const ElementRef& ref);
std::string DescribeTriangle(const ElementRef& ref);
// "{a b c}" with each value as "%.9g".
std::string DescribeFloats(const float* values, int count);
// "{a b c}", or "null" for a null pointer.
std::string DescribeIndices(const std::uint16_t* values, int count);
// The text in double quotes, or null for a null pointer.
std::string DescribeText(const char* text);

}  // namespace model
