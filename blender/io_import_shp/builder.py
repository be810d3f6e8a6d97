"""Turns an import's materials and meshes into Blender data.

Everything that can go wrong with the geometry is found while the library
builds its parts, before the first datablock is made; what is made is
recorded in a Created, so that a failure later on can take it all away
again.
"""

import os
import re

import bpy

from . import geometry

# Names of the file are 8-bit text of the game's own code page.
NAME_ENCODING = "latin-1"
UV_MAP_NAME = "UVMap"
# The size of the stand-in an image gets while its file is missing.
PLACEHOLDER_SIZE = 8


def decode_name(raw):
    return raw.decode(NAME_ENCODING)


def decode_text(raw):
    """A message: the plug-in's fixed texts are ASCII, and the path some of
    them quote is UTF-8 where the file system's names are."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode(NAME_ENCODING)


_ESCAPED_BYTE = re.compile("[\udc80-\udcff]")


def display_path(text):
    """A path, or a text quoting one, as reports and names can hold it:
    Blender hands over a file name that is not UTF-8 with each such byte as
    a surrogate, which no report may hold. The byte is shown as the Latin-1
    letter it most likely is."""
    text = _ESCAPED_BYTE.sub(lambda match: chr(ord(match.group()) - 0xDC00), text)
    return text.encode("utf-8", "replace").decode("utf-8")


def meshes_by_object(result):
    """The library's meshes grouped by their object: (object, [mesh, ...])
    for each object that has one, in file order, each object's meshes in
    the import's order. Raises ValueError when a mesh names an object the
    import does not have."""
    groups = [(shp_object, []) for shp_object in result.objects]
    for mesh in result.meshes:
        if not 0 <= mesh.object < len(groups):
            raise ValueError("mesh %s belongs to an object the import does not have" %
                             decode_name(mesh.name))
        groups[mesh.object][1].append(mesh)
    return [(shp_object, meshes) for shp_object, meshes in groups if meshes]


class Created:
    """The datablocks one import made, and the selection it found, so that
    a failure can leave the file as it was."""

    def __init__(self, view_layer):
        self.objects = []
        self.meshes = []
        self.materials = []
        self.images = []
        self.collections = []
        self._view_layer = view_layer
        self._selected = list(view_layer.objects.selected) if view_layer else []
        self._active = view_layer.objects.active if view_layer else None

    def discard(self):
        for collection, blocks in ((bpy.data.objects, self.objects),
                                   (bpy.data.meshes, self.meshes),
                                   (bpy.data.materials, self.materials),
                                   (bpy.data.images, self.images),
                                   (bpy.data.collections, self.collections)):
            for block in reversed(blocks):
                collection.remove(block, do_unlink=True)
            blocks.clear()
        if self._view_layer is not None:
            for obj in self._view_layer.objects:
                obj.select_set(obj in self._selected)
            self._view_layer.objects.active = self._active


def _bitmap_file_name(bitmap):
    """The bitmap's name as a file beside the model: its last path part, so
    that an expected path never leads out of the model's folder."""
    name = decode_name(bitmap).replace("\\", "/").rsplit("/", 1)[-1]
    return name if name not in ("", ".", "..") else None


class MaterialBuilder:
    """Makes the import's materials, each image loaded once per import.

    A bitmap that was not found still gets its Image Texture node, with an
    image at the path where it was expected, so that Find Missing Files can
    mend it; Blender's OBJ importer does the same."""

    def __init__(self, directory, created, warn, relative=False):
        self._directory = directory
        self._created = created
        self._warn = warn
        self._relative = relative
        self._images = {}
        # The first material made, which the others copy: copying its node
        # tree costs a fraction of building one node by node.
        self._model = None
        self._texture_node = None

    def _stored(self, path):
        """`path` as the image keeps it: relative to the saved .blend when
        asked, as Blender's importers do (absolute where it cannot be, as
        on another drive)."""
        if not self._relative:
            return path
        try:
            return bpy.path.relpath(path)
        except ValueError:
            return path

    def _load(self, path):
        count = len(bpy.data.images)
        image = bpy.data.images.load(self._stored(path), check_existing=True)
        if len(bpy.data.images) > count:
            self._created.images.append(image)
            image.name = display_path(os.path.basename(path))
        return image

    def _placeholder(self, name, path):
        image = bpy.data.images.new(name, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE)
        self._created.images.append(image)
        if path is not None:
            image.source = "FILE"
            image.filepath = self._stored(path)
        return image

    def _image(self, material):
        key = material.bitmap_path if material.bitmap_path is not None else material.bitmap
        if key in self._images:
            return self._images[key]
        shown = decode_name(material.bitmap)
        if material.bitmap_path is not None:
            path = material.bitmap_path
            try:
                image = self._load(path)
            except RuntimeError:
                image = self._placeholder(display_path(os.path.basename(path)), path)
            if not image.has_data and tuple(image.size) == (0, 0):
                self._warn("bitmap %s cannot be read: %s" % (shown, display_path(path)))
        else:
            file_name = _bitmap_file_name(material.bitmap)
            path = os.path.join(self._directory, file_name) if file_name else None
            image = self._placeholder(file_name or shown, path)
            self._warn("bitmap %s not found beside the file%s" %
                       (shown, "; its image waits at %s" % display_path(path) if path else ""))
        self._images[key] = image
        return image

    def create(self, material):
        """A material with a Principled BSDF fed by an Image Texture of the
        material's bitmap, matt and not metallic as shpconv's glTF has it
        (the import's materials are white: the image alone gives colour)."""
        if self._model is not None:
            blender_material = self._model.copy()
            blender_material.name = decode_name(material.name)
            self._created.materials.append(blender_material)
            blender_material.node_tree.nodes[self._texture_node].image = self._image(material)
            return blender_material
        blender_material = bpy.data.materials.new(decode_name(material.name))
        self._created.materials.append(blender_material)
        blender_material.use_nodes = True
        nodes = blender_material.node_tree.nodes
        shader = next((node for node in nodes if node.type == "BSDF_PRINCIPLED"), None)
        if shader is None:
            shader = nodes.new("ShaderNodeBsdfPrincipled")
        shader.inputs["Base Color"].default_value = (1.0, 1.0, 1.0, 1.0)
        shader.inputs["Metallic"].default_value = 0.0
        shader.inputs["Roughness"].default_value = 1.0
        blender_material.diffuse_color = (1.0, 1.0, 1.0, 1.0)
        blender_material.metallic = 0.0
        blender_material.roughness = 1.0
        texture = nodes.new("ShaderNodeTexImage")
        texture.image = self._image(material)
        texture.location = (shader.location.x - 300.0, shader.location.y)
        blender_material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
        self._model = blender_material
        self._texture_node = texture.name
        return blender_material


_UNSIGNED = {}


def _indices(values, owner, name):
    """`values` (indices, none negative) as foreach_set takes them at once:
    as unsigned when the property is, as signed otherwise, which it reads
    without a conversion per item."""
    unsigned = _UNSIGNED.get((owner, name))
    if unsigned is None:
        unsigned = _UNSIGNED[owner, name] = \
            owner.bl_rna.properties[name].subtype == "UNSIGNED"
    return geometry.as_unsigned(values) if unsigned else geometry.as_signed(values)


def _set_face_slots(mesh, slots):
    """Each face's material slot. From Blender 3.4 on they are the face
    attribute material_index, which takes the whole array at once, where
    polygons' material_index converts face by face."""
    if bpy.app.version >= (3, 4, 0):
        attribute = mesh.attributes.get("material_index")
        if attribute is None:
            attribute = mesh.attributes.new("material_index", "INT", "FACE")
        attribute.data.foreach_set("value", slots)
    else:
        mesh.polygons.foreach_set("material_index", slots)


def build_mesh(name, part, materials, created):
    """One mesh of the library's Part `part`, with its edges (so that
    Blender need not find them), its corners' UVs and a material slot per
    entry of its slots (an empty one for -1). `materials` maps material
    indices to Blender's."""
    mesh = bpy.data.meshes.new(name)
    created.meshes.append(mesh)
    mesh.vertices.add(part.vertex_count)
    mesh.vertices.foreach_set("co", part.positions)
    mesh.edges.add(len(part.edges) // 2)
    mesh.edges.foreach_set("vertices", _indices(part.edges, bpy.types.MeshEdge, "vertices"))
    mesh.loops.add(3 * part.triangle_count)
    mesh.loops.foreach_set("vertex_index",
                           _indices(part.corners, bpy.types.MeshLoop, "vertex_index"))
    mesh.loops.foreach_set("edge_index",
                           _indices(part.corner_edges, bpy.types.MeshLoop, "edge_index"))
    mesh.polygons.add(part.triangle_count)
    mesh.polygons.foreach_set("loop_start",
                              _indices(part.face_starts, bpy.types.MeshPolygon, "loop_start"))
    if bpy.app.version < (3, 6, 0):
        # From 3.6 on a face's size follows from the next face's start.
        mesh.polygons.foreach_set("loop_total",
                                  _indices(part.face_sizes, bpy.types.MeshPolygon, "loop_total"))
    # Every corner's UV is set next: nothing to initialise.
    uv_layer = mesh.uv_layers.new(name=UV_MAP_NAME, do_init=False)
    uv_layer.data.foreach_set("uv", part.corner_uvs)
    for index in part.slots:
        mesh.materials.append(materials[index] if index >= 0 else None)
    if len(part.slots) > 1:
        _set_face_slots(mesh, part.face_slots)
    mesh.update(calc_edges=False)
    return mesh


def build_object(name, part, materials, collection, scale, created, location=None):
    """One object in `collection` whose mesh is the Part `part`, with one
    material slot per material it uses, scaled by `scale`; it stands at
    `location` (Blender's frame, before scaling), when given, and the
    scale moves that point too."""
    mesh = build_mesh(name, part, materials, created)
    obj = bpy.data.objects.new(name, mesh)
    created.objects.append(obj)
    collection.objects.link(obj)
    if scale != 1.0:
        obj.scale = (scale, scale, scale)
    if location is not None:
        obj.location = tuple(scale * value for value in location)
    return obj


def select_objects(view_layer, objects):
    """Selects `objects` alone and makes the first active, as Blender's
    importers do. select_set looks the object up in a view layer brought up
    to date; view_layer.objects may not hold the new objects yet."""
    if view_layer is None:
        return
    for obj in view_layer.objects.selected:
        obj.select_set(False)
    active = None
    for obj in objects:
        try:
            obj.select_set(True, view_layer=view_layer)
        except RuntimeError:
            # In a collection the view layer excludes: it cannot be selected.
            continue
        if active is None:
            active = obj
    if active is not None:
        view_layer.objects.active = active
