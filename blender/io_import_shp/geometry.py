"""What the add-on does to the library's arrays in Python: the host's
points turned to Blender's Z up, and the conversions between the array
kinds that foreach_set takes: NumPy arrays where Blender's Python has NumPy
(Blender's own builds always do), array.array otherwise, which gives the
very same values.
"""

import array

try:
    import numpy
except ImportError:  # a system Python without it
    numpy = None


def turned_point(point):
    """A point of the host's Y-up frame in Blender's Z-up frame."""
    x, y, z = point
    return (x, -z, y)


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
