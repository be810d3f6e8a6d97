/* shpimport: the SHP import as a C library, for hosts written in any
 * language (the Blender add-on loads it with ctypes). It runs the very import
 * of the modeller's plug-in into an in-memory model and hands out what the
 * plug-in would have added: materials, and meshes of welded vertices and
 * triangles. The boxes the plug-in would have shown are kept as messages.
 *
 * No C++ type, exception or allocator crosses this interface. Every string
 * and array handed out belongs to the import and lives until
 * shpimport_free; strings are NUL-terminated bytes as the file holds them
 * (8-bit, not UTF-8), but for the object names (UTF-8); a message that
 * names the file names it by the path given to shpimport_open. On Windows the loader opens the file
 * by its ANSI name, or reads a copy when the name has none. The library never changes the current
 * directory and writes only inside a private temporary directory of its own; imports on different
 * threads may run at once. */
#ifndef SHPIMPORT_H
#define SHPIMPORT_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(SHPIMPORT_BUILD)
#define SHPIMPORT_API __declspec(dllexport)
#else
#define SHPIMPORT_API __declspec(dllimport)
#endif
#else
#define SHPIMPORT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct shpimport_result shpimport_result;

/* One box the plug-in would have shown: caption, text and its MB_* style
 * bits (0x10 for an error icon). */
typedef struct shpimport_message {
  const char* caption;
  const char* text;
  uint32_t style;
} shpimport_message;

/* The interface version this header describes. */
#define SHPIMPORT_VERSION 4
SHPIMPORT_API int shpimport_version(void);

/* Imports the SHP file at `path_utf8`; `drop_debris` nonzero answers Yes to
 * the question whether debris objects are left out. Returns null only when
 * not even the result could be allocated. Otherwise the result either holds
 * the model (shpimport_ok nonzero) or says why the file was refused: its
 * messages, and shpimport_failure for a reason no message gives. A path
 * that names no regular file (a directory, a named pipe, a device) is
 * refused at once, unopened: "PATH is not a regular file". */
SHPIMPORT_API shpimport_result* shpimport_open(const char* path_utf8, int drop_debris);
SHPIMPORT_API void shpimport_free(shpimport_result* result);

SHPIMPORT_API int shpimport_ok(const shpimport_result* result);
/* "" when the messages say it all, or when the import succeeded. */
SHPIMPORT_API const char* shpimport_failure(const shpimport_result* result);

SHPIMPORT_API int shpimport_message_count(const shpimport_result* result);
/* Null for an index out of range. */
SHPIMPORT_API const shpimport_message* shpimport_message_at(const shpimport_result* result,
                                                            int index);

SHPIMPORT_API int shpimport_material_count(const shpimport_result* result);
SHPIMPORT_API const char* shpimport_material_name(const shpimport_result* result, int index);
/* The bitmap as the material names it ("name.bmp"). */
SHPIMPORT_API const char* shpimport_material_bitmap(const shpimport_result* result, int index);
/* The bitmap found beside the input (exact name, then any letter case; a
 * name with '/', '\' or ".." is never looked up), as a UTF-8 path, or null
 * when there is none. */
SHPIMPORT_API const char* shpimport_material_bitmap_path(const shpimport_result* result, int index);

SHPIMPORT_API int shpimport_mesh_count(const shpimport_result* result);
SHPIMPORT_API const char* shpimport_mesh_name(const shpimport_result* result, int index);
/* The mesh's material index as the plug-in set it, or -1 for none (also
 * when the index it set names no material). */
SHPIMPORT_API int shpimport_mesh_material(const shpimport_result* result, int index);
SHPIMPORT_API int shpimport_mesh_vertex_count(const shpimport_result* result, int index);
/* x, y, z per vertex (3 * vertex count floats), in the host's Y-up frame. */
SHPIMPORT_API const float* shpimport_mesh_positions(const shpimport_result* result, int index);
/* u, v per vertex (2 * vertex count floats), as the host holds them (v from
 * the bottom). */
SHPIMPORT_API const float* shpimport_mesh_uvs(const shpimport_result* result, int index);
SHPIMPORT_API int shpimport_mesh_triangle_count(const shpimport_result* result, int index);
/* Three vertex indices per triangle, in the import's order and corner order. */
SHPIMPORT_API const uint16_t* shpimport_mesh_triangles(const shpimport_result* result, int index);

/* The objects of the file that gave at least one mesh, in file order (the
 * host knows no objects; the plug-in's meshes are per object and texture
 * slot). Object indices run from 0 to the count less one. */
SHPIMPORT_API int shpimport_object_count(const shpimport_result* result);
/* Its name as the file holds it, read as Latin-1, in UTF-8; null for an
 * index out of range. */
SHPIMPORT_API const char* shpimport_object_name(const shpimport_result* result, int index);
/* Its number in the file: the number of its record in the object table,
 * counted as the import counts objects (debris left out or not); -1 for an
 * index out of range. */
SHPIMPORT_API int shpimport_object_number(const shpimport_result* result, int index);
/* Puts its origin, the point it is placed at and turns about, in xyz (host
 * frame) and returns 1; returns 0 and leaves xyz as it is for an index out of
 * range or a null xyz. The mesh positions are absolute: they include it. */
SHPIMPORT_API int shpimport_object_origin(const shpimport_result* result, int index, float xyz[3]);
/* The index of the object mesh `mesh` belongs to, or -1 for a mesh out of
 * range. */
SHPIMPORT_API int shpimport_mesh_object(const shpimport_result* result, int mesh);
/* The vertex record of the file (its index in its object's vertex list)
 * that each triangle corner of mesh `index` names: three per triangle, in
 * the order and corner order of shpimport_mesh_triangles. The mesh's
 * vertices are welded by position and texture coordinates; these numbers
 * give back the file's own vertices, which a corner of another mesh of the
 * same object may share. Null for an index out of range or a mesh without
 * triangles. (Since interface version 3.) */
SHPIMPORT_API const int32_t* shpimport_mesh_corner_records(const shpimport_result* result,
                                                           int index);

/* The meshes as parts ready for a host that keeps UVs per face corner and
 * takes a mesh's edges as given (Blender does): flat arrays in a Z-up frame,
 * (x, -z, y) of the host's, and every face a triangle. (Since interface
 * version 4.) */
#define SHPIMPORT_PARTS_MESHES 0  /* one part per mesh, on its welded vertices */
#define SHPIMPORT_PARTS_OBJECTS 1 /* one part per object, on the file's vertices */

typedef struct shpimport_part {
  /* SHPIMPORT_PARTS_MESHES: the mesh; SHPIMPORT_PARTS_OBJECTS: the
   * object's first mesh. */
  int32_t mesh;
  /* The object it is (of) as shpimport_mesh_object gives it. */
  int32_t object;
  int32_t vertex_count;
  int32_t face_count; /* 3 * face_count corners */
  int32_t edge_count;
  int32_t slot_count;
  /* Triangles left out: in the meshes layout those whose corners welded
   * together, in the objects layout those that name one record twice. */
  int32_t dropped;
  /* x, y, z per vertex; in the objects layout from the object's origin. */
  const float* positions;
  const int32_t* corner_vertices; /* per corner: its vertex */
  const int32_t* corner_edges;    /* per corner: the edge to the face's next corner */
  const float* corner_uvs;        /* u, v per corner (v from the bottom) */
  const int32_t* face_starts;     /* per face: its first corner */
  const int32_t* face_sizes;      /* per face: 3 */
  const int32_t* face_slots;      /* per face: its slot (0 when there are fewer than 2) */
  const int32_t* edges;           /* two vertices per edge, the lower first */
  /* Per slot: the material index, or -1 for an empty slot. A slot per
   * material its meshes have, in mesh order; none when no mesh has one. */
  const int32_t* slot_materials;
} shpimport_part;

/* Builds the parts of an import that succeeded in `layout` (the objects
 * layout: one vertex per vertex record a kept corner names, in record
 * order; faces mesh after mesh, in the import's order and corner order;
 * edges numbered as they first appear) and returns their count; parts built
 * before are replaced. Returns -1 when it cannot: shpimport_parts_failure
 * says why. */
SHPIMPORT_API int shpimport_build_parts(shpimport_result* result, int layout);
/* The part of the last shpimport_build_parts, or null for an index out of
 * range; valid until the next shpimport_build_parts or shpimport_free. */
SHPIMPORT_API const shpimport_part* shpimport_part_at(const shpimport_result* result, int index);
/* Why the last shpimport_build_parts returned -1; "" otherwise. */
SHPIMPORT_API const char* shpimport_parts_failure(const shpimport_result* result);

#ifdef __cplusplus
}
#endif

#endif
