"""The import's meshes prepared for Blender in Python: turned to Z up, UVs
per corner, each mesh as the host has it, triangles whose corners welded
together left out, and several joined into one. (The add-on's imports take
the library's parts, which it builds in both layouts; these serve meshes
made otherwise.) Also the conversions between the array kinds that
foreach_set takes.

Work is done on whole arrays, never with a Python loop per vertex or corner
(the large models have hundreds of thousands of corners): with NumPy where
Blender's Python has it (Blender's own builds always do), otherwise with
slices, map and itertools over the library's arrays, which is slower but
gives the very same values.
"""

import array
import itertools
from operator import add, itemgetter, ne, neg, sub

try:
    import numpy
except ImportError:  # a system Python without it
    numpy = None


class PreparedMesh:
    """One mesh of the import in Blender's frame. The arrays are NumPy
    arrays or array.array, both of which foreach_set takes as they are."""

    __slots__ = ("name", "material", "positions", "corners", "corner_uvs", "dropped")

    def __init__(self, name, material, positions, corners, corner_uvs, dropped):
        self.name = name
        self.material = material  # index into the import's materials, or -1
        self.positions = positions  # float32, x y z per vertex, Z up, from the origin
        self.corners = corners  # int32, three vertex indices per triangle
        self.corner_uvs = corner_uvs  # float32, u v per corner
        self.dropped = dropped  # triangles left out

    @property
    def vertex_count(self):
        return len(self.positions) // 3

    @property
    def triangle_count(self):
        return len(self.corners) // 3


def _check(name, positions, uvs, triangles, material, material_count):
    vertex_count = len(positions) // 3
    if len(positions) % 3 or len(uvs) != 2 * vertex_count or len(triangles) % 3:
        raise ValueError("mesh %s has inconsistent arrays" % name)
    if material >= material_count or material < -1:
        raise ValueError("mesh %s refers to a material the import does not have" % name)
    return vertex_count


def turned_point(point):
    """A point of the host's Y-up frame in Blender's Z-up frame."""
    x, y, z = point
    return (x, -z, y)


def _prepare_numpy(name, positions, uvs, triangles, material, vertex_count, origin):
    # frombuffer refuses an empty buffer in older NumPy.
    points = numpy.array(positions, dtype=numpy.float32).reshape(-1, 3)
    if origin is not None:
        points -= numpy.array(origin, dtype=numpy.float32)
    corners = numpy.array(triangles, dtype=numpy.int32).reshape(-1, 3)
    if corners.size and int(corners.max()) >= vertex_count:
        raise ValueError("mesh %s refers to a vertex it does not have" % name)
    first, second, third = corners[:, 0], corners[:, 1], corners[:, 2]
    keep = (first != second) & (second != third) & (third != first)
    dropped = int(keep.size - numpy.count_nonzero(keep))
    if dropped:
        corners = corners[keep]
    corners = numpy.ascontiguousarray(corners.reshape(-1))
    turned = numpy.empty_like(points)
    turned[:, 0] = points[:, 0]
    turned[:, 1] = -points[:, 2]
    turned[:, 2] = points[:, 1]
    pairs = numpy.array(uvs, dtype=numpy.float32).reshape(-1, 2)
    return PreparedMesh(name, material, turned.reshape(-1), corners,
                        numpy.ascontiguousarray(pairs[corners].reshape(-1)), dropped)


def _kept_corners(triangles):
    first, second, third = triangles[0::3], triangles[1::3], triangles[2::3]
    if all(map(ne, first, second)) and all(map(ne, second, third)) and all(map(ne, third, first)):
        return array.array("i", triangles), 0
    keep = list(map(all, zip(map(ne, first, second), map(ne, second, third),
                             map(ne, third, first))))
    corners = array.array(
        "i", itertools.chain.from_iterable(itertools.compress(zip(first, second, third), keep)))
    return corners, len(keep) - len(corners) // 3


def _prepare_python(name, positions, uvs, triangles, material, vertex_count, origin):
    if triangles and max(triangles) >= vertex_count:
        raise ValueError("mesh %s refers to a vertex it does not have" % name)
    corners, dropped = _kept_corners(triangles)
    if origin is not None:
        # Each difference in double, then rounded to float32: NumPy's float32
        # difference is the same.
        moved = array.array("f", positions)
        for axis in range(3):
            moved[axis::3] = array.array(
                "f", map(sub, positions[axis::3], itertools.repeat(array.array("f", origin)[axis])))
        positions = moved
    turned = array.array("f", positions)
    turned[1::3] = array.array("f", map(neg, positions[2::3]))
    turned[2::3] = positions[1::3]
    # Each (u, v) pair moves as one 64-bit item.
    pairs = memoryview(array.array("f", uvs)).cast("B").cast("Q").tolist()
    gathered = array.array("Q", itemgetter(*corners)(pairs) if len(corners) > 1 else
                           [pairs[corner] for corner in corners])
    corner_uvs = array.array("f")
    corner_uvs.frombytes(gathered.tobytes())
    return PreparedMesh(name, material, turned, corners, corner_uvs, dropped)


def prepare_mesh(name, positions, uvs, triangles, material, material_count, origin=None,
                 use_numpy=True):
    """A PreparedMesh of the library's arrays (positions x y z per vertex in
    the host's Y-up frame, uvs u v per vertex, triangles three vertex
    indices each), its positions taken from `origin` (x y z in the host's
    frame) when one is given, or raises ValueError when they cannot make a
    mesh."""
    vertex_count = _check(name, positions, uvs, triangles, material, material_count)
    prepare = _prepare_numpy if use_numpy and numpy is not None else _prepare_python
    return prepare(name, positions, uvs, triangles, material, vertex_count, origin)


class PreparedObject:
    """Several PreparedMeshes as one Blender mesh: their vertices and
    triangles one after another, a run of faces per mesh."""

    __slots__ = ("positions", "corners", "corner_uvs", "runs", "dropped")

    def __init__(self, positions, corners, corner_uvs, runs, dropped):
        self.positions = positions  # float32, x y z per vertex, Z up
        self.corners = corners  # int32, three vertex indices per triangle
        self.corner_uvs = corner_uvs  # float32, u v per corner
        self.runs = runs  # (material, triangle count) per mesh, in order
        self.dropped = dropped  # triangles left out

    @property
    def vertex_count(self):
        return len(self.positions) // 3

    @property
    def triangle_count(self):
        return len(self.corners) // 3


def join(parts):
    """The positions, corners and corner UVs of several PreparedMeshes as
    one mesh's, each part's corners moved past the vertices before it."""
    if len(parts) == 1:
        return parts[0].positions, parts[0].corners, parts[0].corner_uvs
    if numpy is not None and all(isinstance(part.positions, numpy.ndarray) for part in parts):
        offsets = numpy.cumsum([0] + [part.vertex_count for part in parts[:-1]])
        return (numpy.concatenate([part.positions for part in parts]),
                numpy.concatenate([part.corners + numpy.int32(offset)
                                   for part, offset in zip(parts, offsets)]),
                numpy.concatenate([part.corner_uvs for part in parts]))
    positions, corners, uvs = array.array("f"), array.array("i"), array.array("f")
    for part in parts:
        offset = len(positions) // 3
        positions.frombytes(part.positions.tobytes())
        moved = array.array("i")
        moved.frombytes(part.corners.tobytes())
        corners.extend(array.array("i", map(add, moved, itertools.repeat(offset)))
                       if offset else moved)
        uvs.frombytes(part.corner_uvs.tobytes())
    return positions, corners, uvs


def face_starts(triangle_count):
    """Each triangle's first corner, as int32."""
    if numpy is not None:
        return numpy.arange(0, 3 * triangle_count, 3, dtype=numpy.int32)
    return array.array("i", range(0, 3 * triangle_count, 3))


def face_runs(values, counts):
    """Each value repeated its count of times, one after another, as int32."""
    if numpy is not None:
        return numpy.repeat(numpy.array(values, dtype=numpy.int32), counts)
    runs = array.array("i")
    for value, count in zip(values, counts):
        runs.extend(array.array("i", [value]) * count)
    return runs


def face_sizes(triangle_count):
    """Three corners per face, as int32."""
    return array.array("i", [3]) * triangle_count


_DTYPES = {"f": "float32", "i": "int32", "I": "uint32"}


def from_bytes(data, typecode):
    """The native items of `data` (typecode "f", "i" or "I"): a NumPy
    array over the bytes, without a copy, or an array.array of them."""
    if numpy is not None:
        return numpy.frombuffer(data, dtype=_DTYPES[typecode]) if data else \
            numpy.empty(0, _DTYPES[typecode])
    values = array.array(typecode)
    values.frombytes(data)
    return values


def as_signed(indices):
    """Indices, none above the int32 range, as int32: see as_unsigned."""
    if numpy is not None and isinstance(indices, numpy.ndarray):
        return indices.view(numpy.int32)
    if indices.typecode == "i":
        return indices
    signed = array.array("i")
    signed.frombytes(indices.tobytes())
    return signed


def as_unsigned(indices):
    """int32 indices, none negative, as uint32: a NumPy array's view, or a
    byte copy of an array.array (a cast memoryview would not do: foreach_set
    asks for its buffer without a format)."""
    if numpy is not None and isinstance(indices, numpy.ndarray):
        return indices.view(numpy.uint32)
    if indices.typecode == "I":
        return indices
    unsigned = array.array("I")
    unsigned.frombytes(indices.tobytes())
    return unsigned
