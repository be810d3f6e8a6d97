"""File > Import > Quivermoth SHP (.shp): the game's SHP models, plain or
compressed, imported by the same code as the modeller's plug-in (the native
shpimport library beside this file)."""

bl_info = {
    "name": "Quivermoth SHP import",
    "author": "Quivermoth SHP import developers",
    "version": (0, 2, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > Quivermoth SHP (.shp)",
    "description": "Import SHP model files (plain or RefPack-compressed) with their materials",
    "category": "Import-Export",
    "license": "SPDX:MIT",
}

import os
import time

import bpy
from bpy.props import (BoolProperty, CollectionProperty, EnumProperty, FloatProperty,
                       StringProperty)
import bpy_extras.io_utils
from bpy_extras.io_utils import ImportHelper

from . import builder
from . import geometry
from . import shpimport

REPORT_PREFIX = "SHP import: "
# The custom property that gives an object's number in the file.
OBJECT_NUMBER_PROPERTY = "shp_object"
# The custom property that gives the file an object came from, as chosen.
FILE_PROPERTY = "shp_file"
LAYOUTS = (
    ("OBJECTS", "Objects",
     "One object per object of the file, named as the file names it, at its origin"),
    ("PLUGIN", "Plug-in",
     "One object per mesh the modeller's plug-in makes (\"Object 0\", ...), all at the world origin"),
)


class _Progress:
    """The window manager's progress bar, where there is one to show: in
    background mode there is none, and nothing is shown."""

    def __init__(self, context):
        self._wm = None
        wm = getattr(context, "window_manager", None)
        if wm is None or bpy.app.background or not hasattr(wm, "progress_begin"):
            return
        try:
            wm.progress_begin(0, 1000)
            self._wm = wm
        except (RuntimeError, AttributeError):
            self._wm = None

    def update(self, done, total):
        if self._wm is not None and total > 0:
            self._wm.progress_update(int(1000 * min(done, total) / total))

    def end(self):
        if self._wm is not None:
            self._wm.progress_end()
            self._wm = None


def draw_options(panel, options):
    """The operator's options in `panel` (the file browser's side panel)."""
    panel.use_property_split = True
    panel.use_property_decorate = False
    panel.prop(options, "object_layout")
    panel.prop(options, "drop_debris")
    panel.prop(options, "global_scale")
    panel.prop(options, "collection_per_file")


class _FileImport:
    """What one file gave: its objects and materials, and the triangles left out."""

    def __init__(self, path):
        self.path = path
        self.objects = []
        self.materials = 0
        self.dropped = 0


class ImportShp(bpy.types.Operator, ImportHelper):
    """Import a Quivermoth SHP model file"""

    bl_idname = "import_scene.shp"
    bl_label = "Import SHP"
    bl_options = {"REGISTER", "UNDO", "PRESET"}

    filename_ext = ".shp"
    filter_glob: StringProperty(default="*.shp", options={"HIDDEN"})
    # Several files chosen at once, or dropped on the viewport.
    files: CollectionProperty(type=bpy.types.OperatorFileListElement,
                              options={"HIDDEN", "SKIP_SAVE"})
    directory: StringProperty(subtype="DIR_PATH", options={"HIDDEN", "SKIP_SAVE"})
    drop_debris: BoolProperty(
        name="Discard debris",
        description="Leave out debris objects (those whose names end in \"dest\")",
        default=False,
    )
    # Named apart from Operator's own properties (such as `layout`), which
    # presets leave out.
    object_layout: EnumProperty(
        name="Layout",
        description="How the model's parts become Blender objects",
        items=LAYOUTS,
        default="OBJECTS",
    )
    global_scale: FloatProperty(
        name="Scale",
        description="Scale the imported objects by this factor",
        default=1.0,
        min=0.0001,
        max=10000.0,
        soft_min=0.001,
        soft_max=1000.0,
    )
    collection_per_file: BoolProperty(
        name="Collection per file",
        description="Put each file's objects in a new collection named after the file, "
                    "inside the active collection",
        default=False,
    )

    def draw(self, context):
        draw_options(self.layout, self)

    def invoke(self, context, event):
        # Dropped files come with their directory: ask for the options alone.
        if self.directory and len(self.files) > 0:
            if hasattr(self, "invoke_popup"):
                return self.invoke_popup(context)
            return context.window_manager.invoke_props_dialog(self)
        return ImportHelper.invoke(self, context, event)

    def _report(self, level, text):
        self.report({level}, builder.display_path(REPORT_PREFIX + text))

    def chosen_paths(self):
        """The files to import as Blender handed them over (blend-relative
        ones as they are)."""
        names = [entry.name for entry in self.files if entry.name]
        if self.directory and names:
            return [os.path.join(self.directory, name) for name in names]
        return [self.filepath]

    def paths(self):
        """The files to import, blend-relative ones made absolute."""
        return [bpy.path.abspath(path) for path in self.chosen_paths()]

    def execute(self, context):
        progress = _Progress(context)
        created = None
        try:
            created = builder.Created(context.view_layer)
            return self._import(context, progress, created)
        except Exception as error:  # nothing may escape into Blender
            try:
                if created is not None:
                    created.discard()
            except Exception as cleanup_error:
                self._report("ERROR", "could not remove what was made: %s" % cleanup_error)
            self._report("ERROR", "the import failed unexpectedly: %s: %s" %
                         (type(error).__name__, error))
            return {"CANCELLED"}
        finally:
            progress.end()

    def _import(self, context, progress, created):
        started = time.perf_counter()
        chosen = self.chosen_paths()
        paths = [bpy.path.abspath(path) for path in chosen]
        # Where Blender's own importers store paths relative to the .blend.
        relative = bool(bpy.data.is_saved and context.preferences.filepaths.use_relative_paths)
        done = []
        for index, path in enumerate(paths):
            label = "" if len(paths) == 1 else "%s: " % os.path.basename(path)
            imported = self._import_file(context, path, chosen[index], relative, label, created,
                                         lambda fraction: progress.update(
                                             int(1000 * (index + fraction)), 1000 * len(paths)))
            if imported is not None:
                done.append(imported)
        objects = [obj for imported in done for obj in imported.objects]
        if not objects:
            return {"CANCELLED"}
        builder.select_objects(context.view_layer, objects)
        source = builder.display_path(done[0].path) if len(done) == 1 else "%d files" % len(done)
        self._report("INFO", "imported %d object(s), %d material(s) from %s in %.2f s" %
                     (len(objects), sum(imported.materials for imported in done), source,
                      time.perf_counter() - started))
        return {"FINISHED"}

    def _import_file(self, context, path, chosen, relative, label, created, step):
        """Imports one file into the scene; None when it added nothing."""
        try:
            result = shpimport.import_file(
                path, self.drop_debris, parts=shpimport.PARTS_MESHES
                if self.object_layout == "PLUGIN" else shpimport.PARTS_OBJECTS)
        except (shpimport.ShpImportError, MemoryError) as error:
            self._report("ERROR", "%s%s" % (label, error))
            return None
        if not result.ok:
            self._report_refusal(result, label)
            return None
        try:
            # Refuses a mesh of an object the import does not list.
            self._object_groups(result)
            if result.parts_failure is not None:
                raise ValueError(builder.decode_text(result.parts_failure))
        except ValueError as error:
            self._report("ERROR", "%s%s" % (label, error))
            return None
        objects_layout = self.object_layout != "PLUGIN"
        # The library built the parts; each material and each object is made.
        total = 1 + len(result.parts) + len(result.materials)
        done = 1
        step(done / total)
        # In the objects layout one part per object that has a mesh, in file
        # order; in the plug-in's one per mesh.
        prepared = [(result.objects[part.object] if objects_layout else None,
                     builder.decode_name(part.mesh_name), part) for part in result.parts]
        material_count = len(result.materials)

        for message in result.messages:
            self._report("INFO", label + builder.decode_text(message.text))
        if not prepared:
            self._report("WARNING", "%s%s holds no object to import%s" %
                         (label, builder.display_path(path),
                          " but debris" if self.drop_debris else ""))
            return None

        imported = _FileImport(path)
        directory = os.path.dirname(os.path.abspath(path))
        materials = builder.MaterialBuilder(
            directory, created, lambda text: self._report("WARNING", label + text), relative)
        used = {material for _, _, whole in prepared for material in whole.slots}
        # In the objects layout a texture no converted face uses is left out,
        # as shpconv's glTF leaves it; the plug-in's layout has every one.
        wanted = [index for index in range(material_count)
                  if not objects_layout or index in used]
        blender_materials = {}
        for index in wanted:
            blender_materials[index] = materials.create(result.materials[index])
            done += 1
            step(done / total)
        collection = context.collection
        if self.collection_per_file:
            collection = bpy.data.collections.new(
                builder.display_path(os.path.splitext(os.path.basename(path))[0]))
            created.collections.append(collection)
            context.collection.children.link(collection)
        shown_path = builder.display_path(chosen)
        for shp_object, mesh_name, whole in prepared:
            if shp_object is None:
                obj = builder.build_object(mesh_name, whole, blender_materials, collection,
                                           self.global_scale, created)
            else:
                obj = builder.build_object(
                    shp_object.name, whole, blender_materials, collection,
                    self.global_scale, created,
                    location=geometry.turned_point(shp_object.origin))
                obj[OBJECT_NUMBER_PROPERTY] = shp_object.number
            obj[FILE_PROPERTY] = shown_path
            imported.objects.append(obj)
            done += 1
            step(done / total)
        # A material no mesh uses would be lost on saving.
        for index, material in blender_materials.items():
            if index not in used:
                material.use_fake_user = True
        imported.materials = len(blender_materials)
        imported.dropped = sum(whole.dropped for _, _, whole in prepared)
        if imported.dropped:
            if objects_layout:
                self._report("WARNING", "%s%d triangle(s) left out: each names one vertex of "
                             "the file twice" % (label, imported.dropped))
            else:
                self._report("WARNING", "%s%d triangle(s) left out: their corners welded into "
                             "fewer than three vertices" % (label, imported.dropped))
        return imported

    def _object_groups(self, result):
        """What each Blender object is made of: (SHP object, its meshes) in
        the objects layout, (None, [mesh]) for each mesh in the plug-in's."""
        if self.object_layout == "PLUGIN":
            return [(None, [mesh]) for mesh in result.meshes]
        return builder.meshes_by_object(result)

    def _report_refusal(self, result, label):
        # The import gives up after the box that says why, so only the last
        # box (or the failure no box gives) is the error; a box before it,
        # such as the compressed-file notice, is news.
        failure = builder.decode_text(result.failure)
        boxes = result.messages
        news = boxes if failure else boxes[:-1]
        for message in news:
            self._report("INFO", label + builder.decode_text(message.text))
        if failure:
            self._report("ERROR", label + failure)
        elif boxes:
            self._report("ERROR", label + builder.decode_text(boxes[-1].text))
        else:
            self._report("ERROR", label + "the file was refused")


def file_handler_class(base):
    """The handler that lets .shp files be dropped on the 3D viewport, as a
    subclass of `base` (bpy.types.FileHandler, Blender 4.1 and later)."""

    class IO_FH_shp(base):
        bl_idname = "IO_FH_shp"
        bl_label = "Quivermoth SHP"
        bl_import_operator = ImportShp.bl_idname
        bl_file_extensions = ".shp"

        @classmethod
        def poll_drop(cls, context):
            poll = getattr(bpy_extras.io_utils, "poll_file_object_drop", None)
            if poll is not None:
                return poll(context)
            area = getattr(context, "area", None)
            return area is not None and area.type == "VIEW_3D"

    return IO_FH_shp


def menu_func_import(self, context):
    self.layout.operator(ImportShp.bl_idname, text="Quivermoth SHP (.shp)")


def _classes():
    classes = [ImportShp]
    if hasattr(bpy.types, "FileHandler"):
        classes.append(file_handler_class(bpy.types.FileHandler))
    return classes


_registered = []


def register():
    # Refused on a system the add-on carries no library for, with its name,
    # rather than at the first import.
    try:
        shpimport.check_system()
        shpimport.load_library()
    except shpimport.ShpImportError as error:
        raise RuntimeError("%s%s" % (REPORT_PREFIX, error)) from None
    for cls in _classes():
        bpy.utils.register_class(cls)
        _registered.append(cls)
    bpy.types.TOPBAR_MT_file_import.append(menu_func_import)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(menu_func_import)
    while _registered:
        bpy.utils.unregister_class(_registered.pop())
