"""ctypes binding of the shpimport C library shipped beside this module.

Blender's Python is the only dependency: arrays come back as array.array
(the Parts' as geometry.from_bytes makes them), which foreach_set takes as
it is. Strings of the file come back as bytes;
the caller decides how to read them (the add-on takes them as Latin-1).
"""

import array
import ctypes
import os
import platform

from . import geometry

INTERFACE_VERSION = 4

# The box style bit of an error icon.
MB_ICONERROR = 0x10


# The libraries the add-on carries, by system and processor.
LIBRARIES = {
    ("Linux", "x86-64"): "libshpimport.so",
    ("Windows", "x86-64"): "shpimport.dll",
}
_SYSTEM_NAMES = {"linux": "Linux", "windows": "Windows", "darwin": "macOS"}
_MACHINE_NAMES = {"x86_64": "x86-64", "amd64": "x86-64", "x64": "x86-64",
                  "aarch64": "arm64", "arm64": "arm64", "i386": "x86", "i686": "x86", "x86": "x86"}


class ShpImportError(Exception):
    """The library could not be loaded or is not the one this binding knows."""


def running_system(system=None, machine=None, pointer_bits=None):
    """(system, processor) of the running Blender, as LIBRARIES names them:
    a 32-bit process on a 64-bit processor counts as x86."""
    system = system if system is not None else platform.system()
    machine = machine if machine is not None else platform.machine()
    bits = pointer_bits if pointer_bits is not None else 8 * ctypes.sizeof(ctypes.c_void_p)
    name = _SYSTEM_NAMES.get(system.lower(), system or "an unknown system")
    processor = _MACHINE_NAMES.get(machine.lower(), machine or "an unknown processor")
    if processor == "x86-64" and bits == 32:
        processor = "x86"
    return name, processor


def library_file_name(system=None, machine=None, pointer_bits=None):
    """The file name of the library for the running system (or the one
    given), or None when the add-on carries none for it."""
    return LIBRARIES.get(running_system(system, machine, pointer_bits))


def check_system(system=None, machine=None, pointer_bits=None):
    """Raises ShpImportError, naming the system, when the add-on has no
    library for it."""
    if library_file_name(system, machine, pointer_bits) is None:
        raise ShpImportError(
            "this add-on has no import library for %s %s; it has them for %s" %
            (running_system(system, machine, pointer_bits) +
             (" and ".join("%s %s" % key for key in LIBRARIES),)))


class _Message(ctypes.Structure):
    _fields_ = [
        ("caption", ctypes.c_char_p),
        ("text", ctypes.c_char_p),
        ("style", ctypes.c_uint32),
    ]


_c_int32_p = ctypes.POINTER(ctypes.c_int32)
_c_float_p = ctypes.POINTER(ctypes.c_float)


class _Part(ctypes.Structure):
    _fields_ = [
        ("mesh", ctypes.c_int32),
        ("object", ctypes.c_int32),
        ("vertex_count", ctypes.c_int32),
        ("face_count", ctypes.c_int32),
        ("edge_count", ctypes.c_int32),
        ("slot_count", ctypes.c_int32),
        ("dropped", ctypes.c_int32),
        ("positions", _c_float_p),
        ("corner_vertices", _c_int32_p),
        ("corner_edges", _c_int32_p),
        ("corner_uvs", _c_float_p),
        ("face_starts", _c_int32_p),
        ("face_sizes", _c_int32_p),
        ("face_slots", _c_int32_p),
        ("edges", _c_int32_p),
        ("slot_materials", _c_int32_p),
    ]


class _Result(ctypes.Structure):
    """Opaque: only pointers to it cross."""


_ResultPtr = ctypes.POINTER(_Result)
_c_int = ctypes.c_int
_c_str = ctypes.c_char_p

# name: (restype, argtypes)
_SIGNATURES = {
    "shpimport_version": (_c_int, ()),
    "shpimport_open": (_ResultPtr, (_c_str, _c_int)),
    "shpimport_free": (None, (_ResultPtr,)),
    "shpimport_ok": (_c_int, (_ResultPtr,)),
    "shpimport_failure": (_c_str, (_ResultPtr,)),
    "shpimport_message_count": (_c_int, (_ResultPtr,)),
    "shpimport_message_at": (ctypes.POINTER(_Message), (_ResultPtr, _c_int)),
    "shpimport_material_count": (_c_int, (_ResultPtr,)),
    "shpimport_material_name": (_c_str, (_ResultPtr, _c_int)),
    "shpimport_material_bitmap": (_c_str, (_ResultPtr, _c_int)),
    "shpimport_material_bitmap_path": (_c_str, (_ResultPtr, _c_int)),
    "shpimport_mesh_count": (_c_int, (_ResultPtr,)),
    "shpimport_mesh_name": (_c_str, (_ResultPtr, _c_int)),
    "shpimport_mesh_material": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_mesh_vertex_count": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_mesh_positions": (ctypes.POINTER(ctypes.c_float), (_ResultPtr, _c_int)),
    "shpimport_mesh_uvs": (ctypes.POINTER(ctypes.c_float), (_ResultPtr, _c_int)),
    "shpimport_mesh_triangle_count": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_mesh_triangles": (ctypes.POINTER(ctypes.c_uint16), (_ResultPtr, _c_int)),
    "shpimport_object_count": (_c_int, (_ResultPtr,)),
    "shpimport_object_name": (_c_str, (_ResultPtr, _c_int)),
    "shpimport_object_number": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_object_origin": (_c_int, (_ResultPtr, _c_int, ctypes.POINTER(ctypes.c_float))),
    "shpimport_mesh_object": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_mesh_corner_records": (ctypes.POINTER(ctypes.c_int32), (_ResultPtr, _c_int)),
    "shpimport_build_parts": (_c_int, (_ResultPtr, _c_int)),
    "shpimport_part_at": (ctypes.POINTER(_Part), (_ResultPtr, _c_int)),
    "shpimport_parts_failure": (_c_str, (_ResultPtr,)),
}

# The layouts of shpimport_build_parts.
PARTS_MESHES = 0
PARTS_OBJECTS = 1

_library = None


def load_library(path=None):
    """The library beside this module (or at `path`), loaded once."""
    global _library
    if _library is not None and path is None:
        return _library
    if path is None:
        check_system()
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), library_file_name())
    if not os.path.isfile(path):
        raise ShpImportError("the import library is missing: %s" % path)
    try:
        library = ctypes.CDLL(path)
    except OSError as error:
        raise ShpImportError("the import library %s cannot be loaded: %s" % (path, error))
    for name, (restype, argtypes) in _SIGNATURES.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise ShpImportError("the import library %s has no %s" % (path, name))
        function.restype = restype
        function.argtypes = argtypes
    version = library.shpimport_version()
    if version != INTERFACE_VERSION:
        raise ShpImportError(
            "the import library %s has interface version %d, this add-on needs %d"
            % (path, version, INTERFACE_VERSION))
    _library = library
    return library


def _floats(pointer, count):
    values = array.array("f")
    if count > 0 and pointer:
        values.frombytes(ctypes.string_at(pointer, count * ctypes.sizeof(ctypes.c_float)))
    return values


def _indices(pointer, count):
    values = array.array("H")
    if count > 0 and pointer:
        values.frombytes(ctypes.string_at(pointer, count * ctypes.sizeof(ctypes.c_uint16)))
    return values


def _records(pointer, count):
    """The corners' vertex records, or None when the library gives none."""
    values = array.array("i")
    if count > 0:
        if not pointer:
            return None
        values.frombytes(ctypes.string_at(pointer, count * ctypes.sizeof(ctypes.c_int32)))
    return values


def _copied(pointer, count, typecode):
    """`count` items of the library's array at `pointer`, copied once: a
    NumPy array over the copy where geometry has NumPy, else array.array."""
    size = count * _ITEM_SIZES[typecode]
    return geometry.from_bytes(ctypes.string_at(pointer, size) if size > 0 and pointer else b"",
                               typecode)


_ITEM_SIZES = {"f": 4, "i": 4, "I": 4}


class Part:
    """One mesh as Blender builds it, made by the library: the arrays are
    NumPy arrays or array.array (see geometry.from_bytes), in the shape
    foreach_set takes them; indices unsigned, face slots signed."""

    __slots__ = ("mesh", "object", "mesh_name", "positions", "corners", "corner_edges",
                 "corner_uvs", "face_starts", "face_sizes", "face_slots", "edges", "slots",
                 "dropped")

    def __init__(self, part, mesh_name):
        corners = 3 * part.face_count
        self.mesh = part.mesh  # the mesh, or the object's first mesh
        self.object = part.object  # index into the objects
        self.mesh_name = mesh_name  # bytes: the name of that mesh
        self.positions = _copied(part.positions, 3 * part.vertex_count, "f")  # Z up
        self.corners = _copied(part.corner_vertices, corners, "I")
        self.corner_edges = _copied(part.corner_edges, corners, "I")
        self.corner_uvs = _copied(part.corner_uvs, 2 * corners, "f")
        self.face_starts = _copied(part.face_starts, part.face_count, "I")
        self.face_sizes = _copied(part.face_sizes, part.face_count, "I")
        self.face_slots = _copied(part.face_slots, part.face_count, "i")
        self.edges = _copied(part.edges, 2 * part.edge_count, "I")
        # The material index of each slot, -1 for an empty one.
        self.slots = [part.slot_materials[i] for i in range(part.slot_count)]
        self.dropped = part.dropped

    @property
    def vertex_count(self):
        return len(self.positions) // 3

    @property
    def triangle_count(self):
        return len(self.corners) // 3


class Message:
    __slots__ = ("caption", "text", "style")

    def __init__(self, caption, text, style):
        self.caption = caption
        self.text = text
        self.style = style


class Material:
    __slots__ = ("name", "bitmap", "bitmap_path")

    def __init__(self, name, bitmap, bitmap_path):
        self.name = name  # bytes
        self.bitmap = bitmap  # bytes
        self.bitmap_path = bitmap_path  # str, or None when not found


class Mesh:
    __slots__ = ("name", "material", "positions", "uvs", "triangles", "object", "corner_records")

    def __init__(self, name, material, positions, uvs, triangles, object_index,
                 corner_records=None):
        self.name = name  # bytes
        self.material = material  # index into the materials, or -1
        self.positions = positions  # array('f'), x y z per vertex, Y up
        self.uvs = uvs  # array('f'), u v per vertex, v from the bottom
        self.triangles = triangles  # array('H'), three vertex indices each
        self.object = object_index  # index into the objects, as the library gave it
        # array('i'): each triangle corner's vertex record in the file, or
        # None when the library gave none
        self.corner_records = corner_records

    @property
    def vertex_count(self):
        return len(self.positions) // 3


class ShpObject:
    """An object of the file that got at least one mesh."""

    __slots__ = ("name", "number", "origin")

    def __init__(self, name, number, origin):
        self.name = name  # str: the library hands it out as UTF-8
        self.number = number  # the object's number in the file
        self.origin = origin  # (x, y, z) in the host's Y-up frame


class ImportResult:
    """What one import gave, copied out of the library, which is freed."""

    def __init__(self, ok, failure, messages, materials, meshes, objects):
        self.ok = ok
        self.failure = failure  # bytes, b"" when the messages say it all
        self.messages = messages
        self.materials = materials
        self.meshes = meshes
        self.objects = objects  # in file order
        self.parts = []  # the Parts asked for
        # bytes: why the parts could not be built, or None
        self.parts_failure = None


def _path_from_library(value):
    # The library hands out paths as UTF-8; bytes the file system gave that
    # are not UTF-8 come back as they were.
    return value.decode("utf-8", "surrogateescape")


def _objects(lib, handle):
    objects = []
    origin = (ctypes.c_float * 3)()
    for index in range(lib.shpimport_object_count(handle)):
        if not lib.shpimport_object_origin(handle, index, origin):
            raise ShpImportError("the import library gave no origin for object %d" % index)
        name = lib.shpimport_object_name(handle, index) or b""
        objects.append(ShpObject(name.decode("utf-8", "replace"),
                                 lib.shpimport_object_number(handle, index), tuple(origin)))
    return objects


def _parts(lib, handle, layout):
    """The Parts in `layout`, or raises ValueError with the library's reason."""
    count = lib.shpimport_build_parts(handle, layout)
    if count < 0:
        raise ValueError(lib.shpimport_parts_failure(handle) or b"")
    parts = []
    for index in range(count):
        part = lib.shpimport_part_at(handle, index).contents
        parts.append(Part(part, lib.shpimport_mesh_name(handle, part.mesh) or b""))
    return parts


def import_file(path, drop_debris, library=None, parts=None):
    """Runs the import of the SHP file at `path` and returns an ImportResult.
    With `parts` (PARTS_MESHES or PARTS_OBJECTS) it holds the Parts in that
    layout, and its meshes only their names, materials and objects (their
    arrays empty)."""
    lib = library or load_library()
    encoded = path.encode("utf-8", "surrogateescape") if isinstance(path, str) else path
    handle = lib.shpimport_open(encoded, 1 if drop_debris else 0)
    if not handle:
        raise MemoryError("the import library could not allocate its result")
    try:
        messages = []
        for index in range(lib.shpimport_message_count(handle)):
            message = lib.shpimport_message_at(handle, index)
            if message:
                entry = message.contents
                messages.append(Message(entry.caption or b"", entry.text or b"", entry.style))
        ok = bool(lib.shpimport_ok(handle))
        failure = lib.shpimport_failure(handle) or b""
        materials = []
        meshes = []
        objects = []
        if ok:
            for index in range(lib.shpimport_material_count(handle)):
                found = lib.shpimport_material_bitmap_path(handle, index)
                materials.append(
                    Material(lib.shpimport_material_name(handle, index) or b"",
                             lib.shpimport_material_bitmap(handle, index) or b"",
                             _path_from_library(found) if found else None))
            for index in range(lib.shpimport_mesh_count(handle)):
                name = lib.shpimport_mesh_name(handle, index) or b""
                material = lib.shpimport_mesh_material(handle, index)
                object_index = lib.shpimport_mesh_object(handle, index)
                if parts is not None:
                    meshes.append(Mesh(name, material, array.array("f"), array.array("f"),
                                       array.array("H"), object_index))
                    continue
                vertices = lib.shpimport_mesh_vertex_count(handle, index)
                triangles = lib.shpimport_mesh_triangle_count(handle, index)
                meshes.append(
                    Mesh(name, material,
                         _floats(lib.shpimport_mesh_positions(handle, index), 3 * vertices),
                         _floats(lib.shpimport_mesh_uvs(handle, index), 2 * vertices),
                         _indices(lib.shpimport_mesh_triangles(handle, index), 3 * triangles),
                         object_index,
                         _records(lib.shpimport_mesh_corner_records(handle, index),
                                  3 * triangles)))
            objects = _objects(lib, handle)
        result = ImportResult(ok, failure, messages, materials, meshes, objects)
        if ok and parts is not None:
            try:
                result.parts = _parts(lib, handle, parts)
            except ValueError as error:
                result.parts_failure = error.args[0]
        return result
    finally:
        lib.shpimport_free(handle)
