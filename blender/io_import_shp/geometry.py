"""The import's meshes prepared for Blender: turned to Z up, UVs per
corner. In the plug-in's layout each mesh as the host has it, triangles
whose corners welded together left out; in the objects layout all meshes of
one object as one, on the file's own vertex records, relative to the
object's origin, triangles that name one record twice left out.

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
    """All meshes of one object of the file as one Blender mesh with the
    file's own vertices: one vertex per vertex record a kept corner names,
    in record order, the meshes' triangles one after another."""

    __slots__ = ("positions", "corners", "corner_uvs", "runs", "dropped")

    def __init__(self, positions, corners, corner_uvs, runs, dropped):
        self.positions = positions  # float32, x y z per vertex, Z up, from the origin
        self.corners = corners  # int32, three vertex indices per triangle
        self.corner_uvs = corner_uvs  # float32, u v per corner
        self.runs = runs  # (material, triangle count) per mesh, in order
        self.dropped = dropped  # triangles that name one record twice

    @property
    def vertex_count(self):
        return len(self.positions) // 3

    @property
    def triangle_count(self):
        return len(self.corners) // 3


def _check_records(name, records, triangles):
    if records is None or len(records) != len(triangles):
        raise ValueError("mesh %s comes without the file's vertex records" % name)


def _negative_record(name):
    return ValueError("mesh %s names a vertex record the file cannot have" % name)


def _view(values, dtype, width):
    """The library's array.array as a NumPy array of rows of `width`,
    without a copy (frombuffer refuses an empty buffer in older NumPy)."""
    if not len(values):
        return numpy.empty((0, width), dtype)
    return numpy.frombuffer(values, dtype=dtype).reshape(-1, width)


def _prepare_object_numpy(meshes, origin):
    # All meshes' vertices one after another, so that one index names a
    # vertex of any of them; the checks and the cut run once on the whole.
    if not meshes:
        return PreparedObject(numpy.empty(0, numpy.float32), numpy.empty(0, numpy.int32),
                              numpy.empty(0, numpy.float32), [], 0)
    points, pairs, hosts, records, counts, offset = [], [], [], [], [], 0
    for name, positions, uvs, triangles, corner_records, material in meshes:
        vertices = _view(positions, numpy.float32, 3)
        corners = _view(triangles, numpy.uint16, 1).reshape(-1)
        if corners.size and int(corners.max()) >= len(vertices):
            raise ValueError("mesh %s refers to a vertex it does not have" % name)
        points.append(vertices)
        pairs.append(_view(uvs, numpy.float32, 2))
        hosts.append(corners.astype(numpy.int32) + numpy.int32(offset) if offset else
                     corners.astype(numpy.int32))
        records.append(_view(corner_records, numpy.int32, 1).reshape(-1))
        counts.append(len(corners) // 3)
        offset += len(vertices)
    hosts = numpy.concatenate(hosts) if len(hosts) > 1 else hosts[0]
    named = numpy.concatenate(records) if len(records) > 1 else records[0]
    if named.size and int(named.min()) < 0:
        raise _negative_record(next(mesh[0] for mesh, values in zip(meshes, records)
                                    if values.size and int(values.min()) < 0))
    triples = named.reshape(-1, 3)
    first, second, third = triples[:, 0], triples[:, 1], triples[:, 2]
    keep = (first != second) & (second != third) & (third != first)
    kept = int(numpy.count_nonzero(keep))
    dropped = len(keep) - kept
    runs = [(mesh[5], count) for mesh, count in zip(meshes, counts)]
    if dropped:
        bounds = numpy.cumsum([0] + counts)
        runs = [(mesh[5], int(numpy.count_nonzero(keep[start:stop])))
                for mesh, start, stop in zip(meshes, bounds[:-1], bounds[1:])]
        hosts = hosts.reshape(-1, 3)[keep].reshape(-1)
        named = triples[keep].reshape(-1)
    points = numpy.concatenate(points) if len(points) > 1 else points[0]
    pairs = numpy.concatenate(pairs) if len(pairs) > 1 else pairs[0]
    # Record numbers are small: a table over them finds the ones used, in
    # order, without sorting the corners. Every corner of one record has its
    # position, so any one of them gives it.
    # (A vertex list holds at most 65535 records; a sort serves any other.)
    span = int(named.max()) + 1 if named.size else 0
    if span <= max(65536, 4 * named.size):
        used = numpy.zeros(span, dtype=bool)
        used[named] = True
        vertex_of = numpy.cumsum(used, dtype=numpy.int32) - numpy.int32(1)
        host_of = numpy.zeros(span, dtype=numpy.int32)
        host_of[named] = hosts
        moved = points[host_of[used]]
        corners = vertex_of[named]
    else:
        _, first, corners = numpy.unique(named, return_index=True, return_inverse=True)
        moved = points[hosts[first]]
        corners = corners.astype(numpy.int32)
    if origin is not None:
        moved -= numpy.array(origin, dtype=numpy.float32)
    turned = numpy.empty_like(moved)
    turned[:, 0] = moved[:, 0]
    turned[:, 1] = -moved[:, 2]
    turned[:, 2] = moved[:, 1]
    uvs = pairs[hosts]
    return PreparedObject(turned.reshape(-1), corners, uvs.reshape(-1), runs, dropped)


def _prepare_object_python(meshes, origin):
    corner_points, corner_uvs, records, runs, dropped = [], [], array.array("i"), [], 0
    for name, positions, uvs, triangles, corner_records, material in meshes:
        vertex_count = len(positions) // 3
        if corner_records and min(corner_records) < 0:
            raise _negative_record(name)
        if triangles and max(triangles) >= vertex_count:
            raise ValueError("mesh %s refers to a vertex it does not have" % name)
        first, second, third = corner_records[0::3], corner_records[1::3], corner_records[2::3]
        keep = list(map(all, zip(map(ne, first, second), map(ne, second, third),
                                 map(ne, third, first))))
        kept = keep.count(True)
        corners = list(itertools.chain.from_iterable(itertools.compress(
            zip(triangles[0::3], triangles[1::3], triangles[2::3]), keep)))
        records.extend(itertools.chain.from_iterable(itertools.compress(
            zip(first, second, third), keep)))
        dropped += len(keep) - kept
        points = list(zip(positions[0::3], positions[1::3], positions[2::3]))
        pairs = list(zip(uvs[0::2], uvs[1::2]))
        corner_points.extend(map(points.__getitem__, corners))
        corner_uvs.extend(map(pairs.__getitem__, corners))
        runs.append((material, kept))
    # Later corners of a record overwrite earlier ones of the same position.
    position_of = dict(zip(records, corner_points))
    used = sorted(position_of)
    vertex_of = {record: index for index, record in enumerate(used)}
    points = array.array("f", itertools.chain.from_iterable(map(position_of.__getitem__, used)))
    if origin is not None:
        moved = array.array("f", points)
        for axis in range(3):
            moved[axis::3] = array.array(
                "f", map(sub, points[axis::3], itertools.repeat(array.array("f", origin)[axis])))
        points = moved
    turned = array.array("f", points)
    turned[1::3] = array.array("f", map(neg, points[2::3]))
    turned[2::3] = points[1::3]
    return PreparedObject(turned, array.array("i", map(vertex_of.__getitem__, records)),
                          array.array("f", itertools.chain.from_iterable(corner_uvs)), runs,
                          dropped)


def prepare_object(meshes, material_count, origin=None, use_numpy=True):
    """A PreparedObject of the library's meshes of one object, each given as
    (name, positions, uvs, triangles, corner records, material), its
    vertices the file's vertex records the kept triangles name, taken from
    `origin` when given; a triangle that names one record twice is left
    out. Raises ValueError when the meshes cannot make one."""
    for name, positions, uvs, triangles, records, material in meshes:
        _check(name, positions, uvs, triangles, material, material_count)
        _check_records(name, records, triangles)
    prepare = _prepare_object_numpy if use_numpy and numpy is not None else _prepare_object_python
    return prepare(meshes, origin)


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
