// Writes what the shpimport library imports from one file as JSON, for the
// Blender tests to compare the scene with:
//   shpimport_dump FILE [--drop-debris]
// The file's 8-bit names come out as \u00XX escapes, so a JSON reader gets
// them decoded as Latin-1; bitmap paths and object names are UTF-8 and come
// out as they are.
// Floats are written with nine significant digits: they read back exactly.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "shpimport/shpimport.h"

namespace {

std::string Quoted(const char* text, bool utf8) {
  if (!text) return "null";
  std::string out = "\"";
  // Read as unsigned: where char is signed, 0xe9 would be negative, pass the test for control
  // characters even in UTF-8 text, and print with its sign extended.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    if (*c == '"' || *c == '\\') {
      out += '\\';
      out += static_cast<char>(*c);
    } else if (*c < 0x20 || (*c >= 0x80 && !utf8)) {
      // An escape takes six characters and the terminator, so eight bytes are enough for any byte
      // value.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", *c);
      out += escape;
    } else {
      out += static_cast<char>(*c);
    }
  }
  return out + "\"";
}

// JSON has no NaN or infinity, so such a value is written as null in its place. The array keeps
// its length, and the later values keep their positions.
void WriteFloats(std::FILE* out, const float* values, int count) {
  std::fputc('[', out);
  for (int i = 0; i < count; ++i) {
    if (i) std::fputc(',', out);
    if (std::isfinite(values[i])) {
      std::fprintf(out, "%.9g", static_cast<double>(values[i]));
    } else {
      std::fputs("null", out);
    }
  }
  std::fputc(']', out);
}

// The separator is part of the format picked by i, so 3, 4, 5 gives [3,4,5] and a count of 0 gives
// [].
void WriteIndices(std::FILE* out, const uint16_t* values, int count) {
  std::fputc('[', out);
  for (int i = 0; i < count; ++i) std::fprintf(out, i ? ",%u" : "%u", values[i]);
  std::fputc(']', out);
}

// null when the library gives none.
void WriteRecords(std::FILE* out, const int32_t* values, int count) {
  // A null pointer with a count of 0 is a mesh without triangles and gives an empty array; null is
  // kept for records that are missing although there are triangles.
  if (!values) {
    std::fputs(count ? "null" : "[]", out);
    return;
  }
  std::fputc('[', out);
  for (int i = 0; i < count; ++i) std::fprintf(out, i ? ",%d" : "%d", static_cast<int>(values[i]));
  std::fputc(']', out);
}

// Writes one JSON object on one line. A failed import goes the same way: ok is false, and each
// list has as many items as the library counts, so the reader finds the same keys in both cases.
void Dump(const shpimport_result* result, std::FILE* out) {
  std::fprintf(out, "{\"ok\":%s,\"failure\":%s,\"messages\":[",
               shpimport_ok(result) ? "true" : "false",
               Quoted(shpimport_failure(result), false).c_str());
  for (int i = 0; i < shpimport_message_count(result); ++i) {
    const shpimport_message* message = shpimport_message_at(result, i);
    std::fprintf(out, "%s{\"caption\":%s,\"text\":%s,\"style\":%u}", i ? "," : "",
                 Quoted(message->caption, false).c_str(), Quoted(message->text, false).c_str(),
                 static_cast<unsigned>(message->style));
  }
  std::fputs("],\"materials\":[", out);
  for (int i = 0; i < shpimport_material_count(result); ++i) {
    std::fprintf(out, "%s{\"name\":%s,\"bitmap\":%s,\"bitmap_path\":%s}", i ? "," : "",
                 Quoted(shpimport_material_name(result, i), false).c_str(),
                 Quoted(shpimport_material_bitmap(result, i), false).c_str(),
                 Quoted(shpimport_material_bitmap_path(result, i), true).c_str());
  }
  std::fputs("],\"meshes\":[", out);
  for (int i = 0; i < shpimport_mesh_count(result); ++i) {
    // The library counts vertices and triangles, while the writers take counts of single values: 4
    // vertices are 12 position floats and 8 uv floats.
    const int vertices = shpimport_mesh_vertex_count(result, i);
    std::fprintf(out, "%s{\"name\":%s,\"material\":%d,\"object\":%d,\"positions\":", i ? "," : "",
                 Quoted(shpimport_mesh_name(result, i), false).c_str(),
                 shpimport_mesh_material(result, i), shpimport_mesh_object(result, i));
    WriteFloats(out, shpimport_mesh_positions(result, i), 3 * vertices);
    std::fputs(",\"uvs\":", out);
    WriteFloats(out, shpimport_mesh_uvs(result, i), 2 * vertices);
    std::fputs(",\"triangles\":", out);
    WriteIndices(out, shpimport_mesh_triangles(result, i),
                 3 * shpimport_mesh_triangle_count(result, i));
    std::fputs(",\"corner_records\":", out);
    // One record per triangle corner, in the same number as the indices above, so the two arrays
    // can be read side by side.
    WriteRecords(out, shpimport_mesh_corner_records(result, i),
                 3 * shpimport_mesh_triangle_count(result, i));
    std::fputc('}', out);
  }
  std::fputs("],\"objects\":[", out);
  for (int i = 0; i < shpimport_object_count(result); ++i) {
    float origin[3] = {0, 0, 0};
    // A zero return means the object has no origin to give. That is written as null, so the zeros
    // set above are not mistaken for an origin at 0, 0, 0.
    const bool hasOrigin = shpimport_object_origin(result, i, origin) != 0;
    std::fprintf(out, "%s{\"name\":%s,\"number\":%d,\"origin\":", i ? "," : "",
                 Quoted(shpimport_object_name(result, i), true).c_str(),
                 shpimport_object_number(result, i));
    if (hasOrigin) {
      WriteFloats(out, origin, 3);
    } else {
      std::fputs("null", out);
    }
    std::fputc('}', out);
  }
  std::fputs("]}\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  // argc is tested first, so argv[2] is read only when it exists. Any other second argument leaves
  // this false and ends in the usage message.
  const bool dropDebris = argc == 3 && std::strcmp(argv[2], "--drop-debris") == 0;
  if (argc != 2 && !dropDebris) {
    std::fprintf(stderr, "usage: shpimport_dump FILE [--drop-debris]\n");
    return 2;
  }
  // Only a null result ends the program here. An import that fails but returns a result is dumped
  // like the rest, and the exit code does not show it: the caller has to read ok.
  shpimport_result* result = shpimport_open(argv[1], dropDebris ? 1 : 0);
  if (!result) {
    std::fprintf(stderr, "shpimport_dump: out of memory\n");
    return 1;
  }
  Dump(result, stdout);
  shpimport_free(result);
  // Output may still be buffered at this point; flushing it here lets a failed last write show in
  // the exit code.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
