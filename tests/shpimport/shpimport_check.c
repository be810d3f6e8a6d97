/* A C program over libshpimport, built natively and for 64-bit Windows
 * (run there under wine64): it proves the header is C, and checks the
 * cottage (its meshes and objects), copies of it under names beyond ASCII, a refused file and a
 * missing one through the library as a C host sees it, and that no private
 * directory stays in the temporary folder. On Windows four threads then
 * import at once, each ending when done: run under Wine's heap checks, that
 * shows memory used after a thread's end.
 *
 *   shpimport_check EXAMPLES_DIR SCRATCH_DIR
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shpimport/shpimport.h"

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

static int failures = 0;

#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                   \
    }                                                                               \
  } while (0)

/* Opens a file by its UTF-8 name, as the library takes names. */
static FILE* open_utf8(const char* path, const char* mode) {
#if defined(_WIN32)
  wchar_t wide_path[1024];
  wchar_t wide_mode[8];
  if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, wide_path, 1024) ||
      !MultiByteToWideChar(CP_UTF8, 0, mode, -1, wide_mode, 8)) {
    return NULL;
  }
  return _wfopen(wide_path, wide_mode);
#else
  return fopen(path, mode);
#endif
}

/* Makes a directory by its UTF-8 name; one that exists will do. */
static void make_directory(const char* path) {
#if defined(_WIN32)
  wchar_t wide_path[1024];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide_path, 1024)) _wmkdir(wide_path);
#else
  mkdir(path, 0700);
#endif
}

/* Removes a file by its UTF-8 name, also a read-only one. */
static void remove_file(const char* path) {
#if defined(_WIN32)
  wchar_t wide_path[1024];
  if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, wide_path, 1024)) return;
  _wchmod(wide_path, _S_IREAD | _S_IWRITE);
  _wremove(wide_path);
#else
  remove(path);
#endif
}

static void make_read_only(const char* path) {
#if defined(_WIN32)
  wchar_t wide_path[1024];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide_path, 1024)) _wchmod(wide_path, _S_IREAD);
#else
  chmod(path, 0400);
#endif
}

/* Makes `directory` (ASCII) the one the system gives for temporary files. */
static void use_temporary_directory(const char* directory) {
#if defined(_WIN32)
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(directory, MAX_PATH, full, NULL);
  CHECK(length > 0 && length < MAX_PATH);
  CHECK(SetEnvironmentVariableA("TMP", full) && SetEnvironmentVariableA("TEMP", full));
#else
  CHECK(setenv("TMPDIR", directory, 1) == 0);
#endif
}

/* How many entries `directory` (ASCII) holds, or -1 when it cannot be read. */
static int entry_count(const char* directory) {
  int count = 0;
#if defined(_WIN32)
  char pattern[MAX_PATH];
  WIN32_FIND_DATAA entry;
  HANDLE search;
  snprintf(pattern, sizeof pattern, "%s\\*", directory);
  search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return -1;
  do {
    if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0) ++count;
  } while (FindNextFileA(search, &entry));
  FindClose(search);
#else
  struct dirent* entry;
  DIR* stream = opendir(directory);
  if (!stream) return -1;
  while ((entry = readdir(stream)) != NULL) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(stream);
#endif
  return count;
}

static int write_bytes(const char* path, const void* bytes, size_t size) {
  FILE* file = open_utf8(path, "wb");
  int done;
  if (!file) return 0;
  done = fwrite(bytes, 1, size, file) == size;
  return fclose(file) == 0 && done;
}

static int copy_file(const char* from, const char* to) {
  char buffer[1 << 16];
  size_t size;
  FILE* file = open_utf8(from, "rb");
  if (!file) return 0;
  size = fread(buffer, 1, sizeof buffer, file);
  fclose(file);
  return size > 0 && size < sizeof buffer && write_bytes(to, buffer, size);
}

static void join(char* out, size_t capacity, const char* directory, const char* name) {
  const int length = snprintf(out, capacity, "%s/%s", directory, name);
  if (length < 0 || (size_t)length >= capacity) {
    fprintf(stderr, "path too long: %s/%s\n", directory, name);
    exit(2);
  }
}

static int ends_with_ignoring_case(const char* text, const char* end) {
  const size_t length = strlen(text);
  const size_t end_length = strlen(end);
  size_t i;
  if (length < end_length) return 0;
  for (i = 0; i < end_length; ++i) {
    char c = text[length - end_length + i];
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c != end[i]) return 0;
  }
  return 1;
}

struct counts {
  int ok, meshes, vertices, triangles, materials, messages, bitmaps;
};

static struct counts count(const shpimport_result* result) {
  struct counts counts;
  int mesh, material, corner;
  memset(&counts, 0, sizeof counts);
  counts.ok = shpimport_ok(result);
  counts.meshes = shpimport_mesh_count(result);
  counts.materials = shpimport_material_count(result);
  counts.messages = shpimport_message_count(result);
  for (mesh = 0; mesh < counts.meshes; ++mesh) {
    const int vertices = shpimport_mesh_vertex_count(result, mesh);
    const int triangles = shpimport_mesh_triangle_count(result, mesh);
    const uint16_t* corners = shpimport_mesh_triangles(result, mesh);
    counts.vertices += vertices;
    counts.triangles += triangles;
    for (corner = 0; corner < 3 * triangles; ++corner) CHECK(corners[corner] < vertices);
    CHECK(shpimport_mesh_material(result, mesh) < counts.materials);
    CHECK(shpimport_mesh_name(result, mesh) != NULL);
  }
  for (material = 0; material < counts.materials; ++material) {
    const char* path = shpimport_material_bitmap_path(result, material);
    FILE* file;
    if (!path) continue;
    file = open_utf8(path, "rb");
    CHECK(file != NULL);
    if (file) fclose(file);
    ++counts.bitmaps;
  }
  return counts;
}

static void print(const char* name, int drop, struct counts counts) {
  printf(
      "%s%s: %s, %d meshes, %d vertices, %d triangles, %d materials, %d bitmaps found, "
      "%d messages\n",
      name, drop ? " (debris dropped)" : "", counts.ok ? "imported" : "refused", counts.meshes,
      counts.vertices, counts.triangles, counts.materials, counts.bitmaps, counts.messages);
}

/* Whether both imports hold the same meshes, vertex for vertex. */
static int same_meshes(const shpimport_result* a, const shpimport_result* b) {
  int mesh;
  if (shpimport_mesh_count(a) != shpimport_mesh_count(b)) return 0;
  for (mesh = 0; mesh < shpimport_mesh_count(a); ++mesh) {
    const int vertices = shpimport_mesh_vertex_count(a, mesh);
    const int triangles = shpimport_mesh_triangle_count(a, mesh);
    if (vertices != shpimport_mesh_vertex_count(b, mesh) ||
        triangles != shpimport_mesh_triangle_count(b, mesh) ||
        strcmp(shpimport_mesh_name(a, mesh), shpimport_mesh_name(b, mesh)) != 0 ||
        shpimport_mesh_material(a, mesh) != shpimport_mesh_material(b, mesh) ||
        memcmp(shpimport_mesh_positions(a, mesh), shpimport_mesh_positions(b, mesh),
               3 * sizeof(float) * vertices) != 0 ||
        memcmp(shpimport_mesh_uvs(a, mesh), shpimport_mesh_uvs(b, mesh),
               2 * sizeof(float) * vertices) != 0 ||
        memcmp(shpimport_mesh_triangles(a, mesh), shpimport_mesh_triangles(b, mesh),
               3 * sizeof(uint16_t) * triangles) != 0) {
      return 0;
    }
  }
  return 1;
}

/* The cottage's objects: walls and roof of two meshes each, the chimney
 * and its debris of one; the debris, when dropped, is no object. */
static void check_objects(const shpimport_result* result, int drop) {
  static const char* const names[] = {"cottage_walls", "cottage_roof", "chimney", "chimney_dest"};
  static const int mesh_objects[] = {0, 0, 1, 1, 2, 3};
  float origin[3] = {0, 0, 0};
  int i;
  CHECK(shpimport_object_count(result) == (drop ? 3 : 4));
  for (i = 0; i < shpimport_object_count(result); ++i) {
    const char* name = shpimport_object_name(result, i);
    CHECK(name && strcmp(name, names[i]) == 0);
    CHECK(shpimport_object_number(result, i) == i);
  }
  for (i = 0; i < shpimport_mesh_count(result); ++i) {
    CHECK(shpimport_mesh_object(result, i) == mesh_objects[i]);
  }
  CHECK(shpimport_object_origin(result, 1, origin) == 1);
  CHECK(origin[0] == 0.0f && origin[1] == 2.5f && origin[2] == 0.0f);
  CHECK(shpimport_object_origin(result, 4, origin) == 0 && origin[1] == 2.5f);
  CHECK(shpimport_object_name(result, -1) == NULL && shpimport_mesh_object(result, 6) == -1);
}

/* The cottage, the same figures as shpconv gives for it. */
/* The parts in both layouts: as many as the meshes or the objects, every
 * corner on a vertex of its part and on the edge to its face's next corner,
 * and no edge twice. */
static void check_parts(shpimport_result* result) {
  int layout, index, corner, edge, other;
  for (layout = SHPIMPORT_PARTS_MESHES; layout <= SHPIMPORT_PARTS_OBJECTS; ++layout) {
    const int count = shpimport_build_parts(result, layout);
    CHECK(count == (layout == SHPIMPORT_PARTS_MESHES ? shpimport_mesh_count(result)
                                                     : shpimport_object_count(result)));
    CHECK(strcmp(shpimport_parts_failure(result), "") == 0);
    for (index = 0; index < count; ++index) {
      const shpimport_part* part = shpimport_part_at(result, index);
      CHECK(part != NULL);
      if (!part) continue;
      for (corner = 0; corner < 3 * part->face_count; ++corner) {
        const int next = corner % 3 == 2 ? corner - 2 : corner + 1;
        const int32_t a = part->corner_vertices[corner], b = part->corner_vertices[next];
        const int32_t* ends = part->edges + 2 * part->corner_edges[corner];
        CHECK(a >= 0 && a < part->vertex_count && part->corner_edges[corner] < part->edge_count);
        CHECK(ends[0] == (a < b ? a : b) && ends[1] == (a < b ? b : a));
      }
      for (edge = 0; edge < part->edge_count; ++edge) {
        for (other = edge + 1; other < part->edge_count; ++other) {
          CHECK(part->edges[2 * edge] != part->edges[2 * other] ||
                part->edges[2 * edge + 1] != part->edges[2 * other + 1]);
        }
      }
    }
    CHECK(shpimport_part_at(result, count) == NULL && shpimport_part_at(result, -1) == NULL);
  }
  CHECK(shpimport_build_parts(result, 2) == -1 && shpimport_parts_failure(result)[0] != '\0');
  CHECK(shpimport_part_at(result, 0) == NULL);
  CHECK(shpimport_build_parts(NULL, SHPIMPORT_PARTS_MESHES) == -1);
}

static void check_cottage(const char* examples, const char* scratch) {
  static const char* const copy_names[] = {
      "caf\xc3\xa9.shp",                           /* an ANSI form on most systems */
      "h\xc3\xbctte \xe6\x97\xa5\xe6\x9c\xac.shp", /* none in Western code pages */
  };
  char path[1024];
  char folder[1024];
  char source[1024];
  struct counts counts;
  shpimport_result* plain;
  shpimport_result* other;
  const shpimport_message* message;
  size_t i;

  join(path, sizeof path, examples, "cottage.shp");
  plain = shpimport_open(path, 0);
  counts = count(plain);
  print("cottage.shp", 0, counts);
  CHECK(counts.ok && counts.meshes == 6 && counts.vertices == 125 && counts.triangles == 64 &&
        counts.materials == 3 && counts.bitmaps == 3 && counts.messages == 0);
  CHECK(strcmp(shpimport_failure(plain), "") == 0);
  CHECK(strcmp(shpimport_material_bitmap(plain, 0), "stone.bmp") == 0);
  check_objects(plain, 0);
  check_parts(plain);

  other = shpimport_open(path, 1);
  counts = count(other);
  print("cottage.shp", 1, counts);
  CHECK(counts.ok && counts.meshes == 5 && counts.vertices == 56 && counts.triangles == 28 &&
        counts.materials == 3);
  check_objects(other, 1);
  shpimport_free(other);

  join(path, sizeof path, examples, "cottage-packed.shp");
  other = shpimport_open(path, 0);
  counts = count(other);
  print("cottage-packed.shp", 0, counts);
  CHECK(counts.ok && counts.messages == 1 && same_meshes(plain, other));
  message = shpimport_message_at(other, 0);
  CHECK(message && strcmp(message->caption, "Compressed SHP file?") == 0 &&
        (message->style & 0x10) == 0);
  shpimport_free(other);

  /* Copies beside one of the bitmaps under another letter case: the first
   * in the scratch folder, the second in a folder whose name, too, is
   * beyond ASCII. */
  join(folder, sizeof folder, scratch, "d\xc3\xa9p\xc3\xb4t \xe6\x97\xa5");
  make_directory(folder);
  for (i = 0; i < sizeof copy_names / sizeof copy_names[0]; ++i) {
    const char* directory = i == 0 ? scratch : folder;
    const char* found;
    join(source, sizeof source, examples, "stone.bmp");
    join(path, sizeof path, directory, "STONE.BMP");
    CHECK(copy_file(source, path));
    join(source, sizeof source, examples, "cottage.shp");
    join(path, sizeof path, directory, copy_names[i]);
    remove_file(path);
    CHECK(copy_file(source, path));
    /* A read-only input: on Windows the second is read from a copy, which
     * must not stay behind. */
    make_read_only(path);
    other = shpimport_open(path, 0);
    counts = count(other);
    print(copy_names[i], 0, counts);
    CHECK(counts.ok && counts.bitmaps == 1 && same_meshes(plain, other));
    found = shpimport_material_bitmap_path(other, 0);
    /* Windows finds the exact name already: its file names ignore case. */
    CHECK(found && ends_with_ignoring_case(found, "stone.bmp"));
    CHECK(found && (i == 0 || strstr(found, "d\xc3\xa9p\xc3\xb4t \xe6\x97\xa5")));
    CHECK(shpimport_material_bitmap_path(other, 1) == NULL);
    shpimport_free(other);
  }
  shpimport_free(plain);
}

static void check_refusals(const char* scratch) {
  static const char not_shp[] = "neither a plain nor a compressed model file";
  static const char* const missing_names[] = {"missing.shp", "\xe6\x97\xa5 missing.shp"};
  size_t i;
  char path[1024];
  struct counts counts;
  shpimport_result* result;
  const shpimport_message* message;

  join(path, sizeof path, scratch, "refused.shp");
  CHECK(write_bytes(path, not_shp, sizeof not_shp - 1));
  result = shpimport_open(path, 0);
  counts = count(result);
  print("refused.shp", 0, counts);
  CHECK(!counts.ok && counts.messages == 1 && counts.meshes == 0 && counts.materials == 0);
  message = shpimport_message_at(result, 0);
  CHECK(message && strcmp(message->caption, "Something went wrong...") == 0 &&
        strstr(message->text, "doesn't appear to be a compressed or uncompressed SHP file") &&
        message->style == 0x10);
  CHECK(shpimport_message_at(result, 1) == NULL);
  shpimport_free(result);

  /* Missing, also by a name beyond the ANSI code page: the loader's box,
   * naming the file as it was given. */
  for (i = 0; i < sizeof missing_names / sizeof missing_names[0]; ++i) {
    char expected[1100];
    join(path, sizeof path, scratch, missing_names[i]);
    snprintf(expected, sizeof expected, "Error opening %s!", path);
    result = shpimport_open(path, 0);
    counts = count(result);
    print(missing_names[i], 0, counts);
    message = shpimport_message_at(result, 0);
    CHECK(!counts.ok && counts.messages == 1);
    CHECK(message && strcmp(message->caption, "Something went wrong...") == 0 &&
          strcmp(message->text, expected) == 0 && message->style == 0x10);
    shpimport_free(result);
  }

  result = shpimport_open(NULL, 0);
  CHECK(result && !shpimport_ok(result) && shpimport_failure(result)[0] != '\0');
  shpimport_free(result);
  CHECK(shpimport_mesh_count(NULL) == 0 && shpimport_mesh_positions(NULL, 0) == NULL);
}

#if defined(_WIN32)
enum { kThreads = 4, kImportsPerThread = 3 };

struct thread_job {
  const char* path;
  const shpimport_result* expected;
  int same; /* imports that gave the expected meshes */
};

static DWORD WINAPI import_repeatedly(LPVOID argument) {
  struct thread_job* job = (struct thread_job*)argument;
  int i;
  for (i = 0; i < kImportsPerThread; ++i) {
    shpimport_result* result = shpimport_open(job->path, 0);
    if (shpimport_ok(result) && same_meshes(result, job->expected)) ++job->same;
    shpimport_free(result);
  }
  return 0;
}

/* Plain and compressed files on four threads at once, each thread ending
 * (and freeing what it keeps per thread) before the next check. */
static void check_threads(const char* examples) {
  static const char* const names[] = {"cottage.shp", "cottage-packed.shp"};
  char paths[2][1024];
  shpimport_result* expected[2];
  struct thread_job jobs[kThreads];
  HANDLE threads[kThreads];
  int i;
  for (i = 0; i < 2; ++i) {
    join(paths[i], sizeof paths[i], examples, names[i]);
    expected[i] = shpimport_open(paths[i], 0);
    CHECK(shpimport_ok(expected[i]));
  }
  for (i = 0; i < kThreads; ++i) {
    jobs[i].path = paths[i % 2];
    jobs[i].expected = expected[i % 2];
    jobs[i].same = 0;
    threads[i] = CreateThread(NULL, 0, import_repeatedly, &jobs[i], 0, NULL);
    CHECK(threads[i] != NULL);
  }
  for (i = 0; i < kThreads; ++i) {
    if (!threads[i]) continue;
    WaitForSingleObject(threads[i], INFINITE);
    CloseHandle(threads[i]);
    CHECK(jobs[i].same == kImportsPerThread);
  }
  for (i = 0; i < 2; ++i) shpimport_free(expected[i]);
  printf("%d threads: %d imports each\n", kThreads, kImportsPerThread);
}
#endif

int main(int argc, char** argv) {
  char temporary[1024];
  if (argc != 3) {
    fprintf(stderr, "usage: %s EXAMPLES_DIR SCRATCH_DIR\n", argv[0]);
    return 2;
  }
  CHECK(shpimport_version() == SHPIMPORT_VERSION);
  /* Every import's private directory is made here, and removed again. */
  make_directory(argv[2]);
  join(temporary, sizeof temporary, argv[2], "tmp");
  make_directory(temporary);
  CHECK(entry_count(temporary) == 0);
  use_temporary_directory(temporary);
  check_cottage(argv[1], argv[2]);
  check_refusals(argv[2]);
#if defined(_WIN32)
  check_threads(argv[1]);
#endif
  CHECK(entry_count(temporary) == 0);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
