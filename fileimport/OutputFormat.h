// The formats a model is exported in, told by the output's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fileimport {

enum class OutputFormat { Obj, Gltf, Glb };

// .obj, .gltf or .glb in any letter case; none for any other extension.
std::optional<OutputFormat> FormatOfPath(const std::filesystem::path& path);
// "obj", "gltf" or "glb" (as -f takes them); none for any other text.
std::optional<OutputFormat> FormatNamed(const std::string& name);
// ".obj", ".gltf" or ".glb".
const char* ExtensionOf(OutputFormat format);

}  // namespace fileimport
