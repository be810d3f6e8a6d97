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

import time

import bpy
from bpy.props import BoolProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import builder
from . import shpimport


def _box_text(message):
    return "%s: %s" % (builder.decode_text(message.caption), builder.decode_text(message.text))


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


class ImportShp(bpy.types.Operator, ImportHelper):
    """Import a Quivermoth SHP model file"""

    bl_idname = "import_scene.shp"
    bl_label = "Import SHP"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".shp"
    filter_glob: StringProperty(default="*.shp", options={"HIDDEN"})
    drop_debris: BoolProperty(
        name="Discard debris",
        description="Leave out debris objects (those whose names end in \"dest\")",
        default=False,
    )

    def draw(self, context):
        layout = self.layout
        layout.use_property_split = True
        layout.use_property_decorate = False
        layout.prop(self, "drop_debris")

    def execute(self, context):
        progress = _Progress(context)
        try:
            return self._import(context, progress)
        finally:
            progress.end()

    def _import(self, context, progress):
        started = time.perf_counter()
        try:
            result = shpimport.import_file(self.filepath, self.drop_debris)
        except (shpimport.ShpImportError, MemoryError) as error:
            self.report({"ERROR"}, "SHP import: %s" % error)
            return {"CANCELLED"}
        if not result.ok:
            self._report_refusal(result)
            return {"CANCELLED"}

        # The import is one step, preparing and making each mesh one each,
        # and each material one.
        total = 1 + 2 * len(result.meshes) + len(result.materials)
        progress.update(1, total)
        prepared = []
        try:
            for mesh in result.meshes:
                prepared.append(builder.prepare_mesh(mesh, len(result.materials)))
                progress.update(1 + len(prepared), total)
        except ValueError as error:
            self.report({"ERROR"}, "SHP import: %s" % error)
            return {"CANCELLED"}

        for message in result.messages:
            self.report({"INFO"}, _box_text(message))
        warnings = []
        objects = self._create(context, result, prepared, warnings,
                               lambda done: progress.update(1 + len(prepared) + done, total))
        for warning in warnings:
            self.report({"WARNING"}, warning)

        dropped = sum(mesh.dropped for mesh in prepared)
        if dropped:
            self.report({"WARNING"},
                        "%d triangle(s) left out: their corners welded into fewer than three "
                        "vertices" % dropped)
        self.report({"INFO"}, "Imported %d object(s), %d material(s) from %s in %.2f s" %
                    (len(objects), len(result.materials), self.filepath,
                     time.perf_counter() - started))
        return {"FINISHED"}

    def _report_refusal(self, result):
        # The import gives up after the box that says why, so only the last
        # box (or the failure no box gives) is the error; a box before it,
        # such as the compressed-file notice, is news.
        failure = builder.decode_text(result.failure)
        boxes = result.messages
        news = boxes if failure else boxes[:-1]
        for message in news:
            self.report({"INFO"}, _box_text(message))
        if failure:
            self.report({"ERROR"}, "SHP import: %s" % failure)
        elif boxes:
            self.report({"ERROR"}, _box_text(boxes[-1]))
        else:
            self.report({"ERROR"}, "SHP import: the file was refused")

    def _create(self, context, result, prepared, warnings, step):
        materials = []
        for material in result.materials:
            materials.append(builder.create_material(material, warnings))
            step(len(materials))
        used = set()
        objects = []
        collection = context.collection
        for mesh_data in prepared:
            mesh = builder.create_mesh(mesh_data)
            if mesh_data.material >= 0:
                mesh.materials.append(materials[mesh_data.material])
                used.add(mesh_data.material)
            obj = bpy.data.objects.new(mesh_data.name, mesh)
            collection.objects.link(obj)
            objects.append(obj)
            step(len(materials) + len(objects))
        # A material no mesh uses would be lost on saving.
        for index, material in enumerate(materials):
            if index not in used:
                material.use_fake_user = True
        self._select(context, objects)
        return objects

    @staticmethod
    def _select(context, objects):
        view_layer = context.view_layer
        if view_layer is None:
            return
        for obj in view_layer.objects:
            obj.select_set(False)
        # An object in a collection the view layer excludes cannot be selected.
        visible = [obj for obj in objects if view_layer.objects.get(obj.name) is obj]
        for obj in visible:
            obj.select_set(True)
        if visible:
            view_layer.objects.active = visible[0]


def menu_func_import(self, context):
    self.layout.operator(ImportShp.bl_idname, text="Quivermoth SHP (.shp)")


def register():
    bpy.utils.register_class(ImportShp)
    bpy.types.TOPBAR_MT_file_import.append(menu_func_import)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(menu_func_import)
    bpy.utils.unregister_class(ImportShp)
