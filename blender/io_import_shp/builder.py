"""Turns an import's materials and meshes into Blender data.

Everything that can go wrong is found while the geometry is prepared, before
the first datablock is made, so that a bad result leaves the file as it was.
"""

import array
import itertools

import bpy

# Names of the file are 8-bit text of the game's own code page.
NAME_ENCODING = "latin-1"
UV_MAP_NAME = "UVMap"


def decode_name(raw):
    return raw.decode(NAME_ENCODING)


def decode_text(raw):
    """A message: the plug-in's fixed texts are ASCII, and the path some of
    them quote is UTF-8 where the file system's names are."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode(NAME_ENCODING)


class PreparedMesh:
    """One mesh of the import in Blender's frame, degenerate triangles left out."""

    __slots__ = ("name", "material", "positions", "corners", "corner_uvs", "dropped")

    def __init__(self, name, material, positions, corners, corner_uvs, dropped):
        self.name = name
        self.material = material
        self.positions = positions
        self.corners = corners
        self.corner_uvs = corner_uvs
        self.dropped = dropped

    @property
    def triangle_count(self):
        return len(self.corners) // 3


def y_up_to_z_up(positions):
    """(x, y, z) -> (x, -z, y), the placement Blender's glTF importer gives."""
    turned = array.array("f", positions)
    turned[1::3] = array.array("f", [-z for z in positions[2::3]])
    turned[2::3] = positions[1::3]
    return turned


def prepare_mesh(mesh, material_count):
    """A PreparedMesh, or raises ValueError when the mesh cannot be built."""
    vertex_count = mesh.vertex_count
    if len(mesh.uvs) != 2 * vertex_count or len(mesh.triangles) % 3:
        raise ValueError("mesh %s has inconsistent arrays" % decode_name(mesh.name))
    triangles = mesh.triangles
    if triangles and max(triangles) >= vertex_count:
        raise ValueError("mesh %s refers to a vertex it does not have" % decode_name(mesh.name))
    if mesh.material >= material_count or mesh.material < -1:
        raise ValueError("mesh %s refers to a material the import does not have" %
                         decode_name(mesh.name))

    # A triangle whose corners welded into fewer than three vertices has no
    # face in Blender.
    corners = array.array("i")
    dropped = 0
    for a, b, c in zip(triangles[0::3], triangles[1::3], triangles[2::3]):
        if a != b and b != c and a != c:
            corners.extend((a, b, c))
        else:
            dropped += 1
    uvs = mesh.uvs
    corner_uvs = array.array(
        "f", itertools.chain.from_iterable((uvs[2 * v], uvs[2 * v + 1]) for v in corners))
    return PreparedMesh(decode_name(mesh.name), mesh.material, y_up_to_z_up(mesh.positions),
                        corners, corner_uvs, dropped)


def create_material(material, warnings):
    """A material with a Principled BSDF fed by the bitmap, when it was found."""
    name = decode_name(material.name)
    blender_material = bpy.data.materials.new(name)
    blender_material.use_nodes = True
    if material.bitmap_path is None:
        warnings.append("bitmap not found beside the input: %s" % decode_name(material.bitmap))
        return blender_material
    try:
        image = bpy.data.images.load(material.bitmap_path, check_existing=True)
    except RuntimeError as error:
        warnings.append("bitmap %s cannot be read: %s" % (material.bitmap_path, error))
        return blender_material
    nodes = blender_material.node_tree.nodes
    shader = next((node for node in nodes if node.type == "BSDF_PRINCIPLED"), None)
    if shader is None:
        shader = nodes.new("ShaderNodeBsdfPrincipled")
    texture = nodes.new("ShaderNodeTexImage")
    texture.image = image
    texture.location = (shader.location.x - 300.0, shader.location.y)
    blender_material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
    return blender_material


def create_mesh(prepared):
    mesh = bpy.data.meshes.new(prepared.name)
    vertex_count = len(prepared.positions) // 3
    triangle_count = prepared.triangle_count
    mesh.vertices.add(vertex_count)
    mesh.vertices.foreach_set("co", prepared.positions)
    mesh.loops.add(len(prepared.corners))
    mesh.loops.foreach_set("vertex_index", prepared.corners)
    mesh.polygons.add(triangle_count)
    mesh.polygons.foreach_set("loop_start", array.array("i", range(0, 3 * triangle_count, 3)))
    if bpy.app.version < (3, 6, 0):
        # From 3.6 on a face's size follows from the next face's start.
        mesh.polygons.foreach_set("loop_total", array.array("i", [3]) * triangle_count)
    uv_layer = mesh.uv_layers.new(name=UV_MAP_NAME)
    uv_layer.data.foreach_set("uv", prepared.corner_uvs)
    mesh.update(calc_edges=True)
    return mesh
