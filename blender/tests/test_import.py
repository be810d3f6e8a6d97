"""Headless Blender test of the io_import_shp add-on.

  blender -b --factory-startup --python-exit-code 1 --python test_import.py --
      --zip ZIP --dump SHPIMPORT_DUMP --fixtures MAKE_BLENDER_FIXTURES
      --work DIR --version VERSION CHECK...

CHECK is one or more of:
  --import FILE          import FILE with and without drop_debris, in both
                         layouts, and compare the scene with the library's
                         own model of it
  --bitmap-lookup FILE   the same for a copy of FILE beside bitmaps in other
                         letter cases or missing
  --welded               the same for a fixture with triangles that weld away
  --refused              files the import refuses leave the scene unchanged
  --selection FILE       what an import makes is selected and one of it active,
                         after select all and delete, and after another import
  --non-utf8-folder FILE the same for a copy of FILE in a folder whose name has
                         a Latin-1 byte
  --unreadable-bitmaps FILE  a copy of the cottage FILE beside a text file
                         stone.bmp, an empty planks.bmp and no roof_tiles.bmp
  --blend-relative FILE  a copy of FILE imported as //plain/... beside a saved
                         .blend, also with an upper-case extension
  --two-files FILE FILE  both chosen at once; a refused one beside a good one
  --global-scale FILE    global_scale=2.0 doubles the model, in both layouts
  --failure-rolls-back FILE  a failure after objects were made leaves the
                         scene, its data and its selection as they were, in
                         both layouts; so does a mesh of no listed object
  --no-objects           a file that adds no object is a warning
  --objects              the objects layout on a fixture of named parts with
                         origins, slots, debris and a Latin-1 name
  --render FILE PNG      render FILE's import with Cycles on the CPU to PNG
  --presets FILE         a preset saved after an import with every option
                         changed, loaded again, gives every option back
  --own-vertices FILE    the cottage FILE's objects have the file's own
                         vertices, connected as the file describes them
  --collection-per-file FILE FILE  each file's objects in a collection of its
                         own, named after the file, inside the active one
  --other-system         on a system the zip has no library for, enabling
                         says so, naming the system

--without-numpy runs the checks with the add-on's way for a Python without
NumPy. Every import's reports must read "SHP import: ...".

--in-window runs the checks once Blender's window is up (Blender started
without -b, under a virtual X display), where the import shows progress;
--side-panel then opens the file browser on the operator and checks that
its side panel draws the options.

The add-on is installed from ZIP into the user-scripts folder that
BLENDER_USER_SCRIPTS names. The reference is what SHPIMPORT_DUMP (a native
program over the same library) writes as JSON for the same file and answer.
"""

import argparse
import array
import ctypes
import json
import math
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import bpy

ADDON = "io_import_shp"
ID_COLLECTIONS = ("objects", "meshes", "materials", "images", "collections")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)
    return condition


def parse_args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    parser = argparse.ArgumentParser(prog="test_import.py")
    parser.add_argument("--zip", required=True)
    parser.add_argument("--dump", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--import", dest="imports", action="append", default=[])
    parser.add_argument("--bitmap-lookup")
    parser.add_argument("--fixtures", required=True, metavar="MAKE_BLENDER_FIXTURES")
    parser.add_argument("--welded", action="store_true")
    parser.add_argument("--refused", action="store_true")
    parser.add_argument("--render", nargs=2, metavar=("FILE", "PNG"))
    parser.add_argument("--selection")
    parser.add_argument("--non-utf8-folder")
    parser.add_argument("--unreadable-bitmaps")
    parser.add_argument("--blend-relative")
    parser.add_argument("--two-files", nargs=2)
    parser.add_argument("--global-scale")
    parser.add_argument("--failure-rolls-back")
    parser.add_argument("--no-objects", action="store_true")
    parser.add_argument("--objects", action="store_true")
    parser.add_argument("--without-numpy", action="store_true")
    parser.add_argument("--in-window", action="store_true")
    parser.add_argument("--side-panel", action="store_true")
    parser.add_argument("--presets")
    parser.add_argument("--own-vertices")
    parser.add_argument("--collection-per-file", nargs=2)
    parser.add_argument("--other-system", action="store_true")
    return parser.parse_args(argv)


def install_addon(zip_path):
    scripts = os.environ.get("BLENDER_USER_SCRIPTS", "")
    if not scripts:
        raise SystemExit("BLENDER_USER_SCRIPTS must name a scratch folder")
    bpy.ops.preferences.addon_install(filepath=zip_path, overwrite=True)
    bpy.ops.preferences.addon_enable(module=ADDON)
    module = sys.modules[ADDON]
    installed = os.path.realpath(os.path.dirname(module.__file__))
    if not installed.startswith(os.path.realpath(scripts) + os.sep):
        raise SystemExit("the add-on was loaded from %s, not from %s" % (installed, scripts))
    if not hasattr(bpy.ops.import_scene, "shp"):
        raise SystemExit("import_scene.shp is not registered")
    return module


class RecordingLayout:
    """Stands in for a UI layout: records what a draw function puts in it."""

    def __init__(self):
        self.items = []

    def operator(self, idname, text=""):
        self.items.append(("operator", idname, text))

    def prop(self, data, name, **kwargs):
        self.items.append(("prop", name))


def check_addon(module, version):
    """The package's version, the menu entry, and the operator's options."""
    expected = tuple(int(part) for part in version.split("."))
    check(module.bl_info["version"] == expected,
          "bl_info version %s, not %s" % (module.bl_info["version"], expected))
    check(module.bl_info["blender"] <= (3, 4, 0), "bl_info allows Blender 3.4")
    manifest_path = os.path.join(os.path.dirname(module.__file__), "blender_manifest.toml")
    try:
        import tomllib
    except ImportError:
        tomllib = None
    if tomllib is not None:
        with open(manifest_path, "rb") as manifest_file:
            manifest = tomllib.load(manifest_file)
        check(manifest.get("id") == "io_import_shp" and manifest.get("version") == version and
              manifest.get("type") == "add-on" and manifest.get("schema_version") == "1.0.0" and
              manifest.get("blender_version_min") == "4.2.0",
              "the manifest names the add-on, its version and Blender 4.2: %s" % manifest)
        check(manifest.get("platforms") == ["linux-x64", "windows-x64"],
              "the manifest names the platforms of both libraries: %s" %
              manifest.get("platforms"))
        check(all(entry.startswith("SPDX:") for entry in manifest.get("license", [None])),
              "the manifest's licence is an SPDX id")
        # The extension platform's limit, and its rule against a closing stop.
        tagline = manifest.get("tagline", "")
        check(0 < len(tagline) <= 64 and tagline[-1].isalnum(), "the tagline fits: %r" % tagline)

    check_zip_contents(module)

    menu = RecordingLayout()
    stub = type("MenuStub", (), {"layout": menu})()
    for draw in bpy.types.TOPBAR_MT_file_import._dyn_ui_initialize():
        if getattr(draw, "__module__", "") == module.__name__:
            draw(stub, bpy.context)
    check(("operator", "import_scene.shp", "Quivermoth SHP (.shp)") in menu.items,
          "File > Import lists Quivermoth SHP (.shp): %s" % menu.items)

    operator = bpy.types.IMPORT_SCENE_OT_shp
    properties = bpy.ops.import_scene.shp.get_rna_type().properties
    check("filepath" in properties and properties["drop_debris"].default is False,
          "the operator has filepath and drop_debris, off by default")
    check(operator.filename_ext == ".shp" and properties["filter_glob"].default == "*.shp",
          "the file browser shows *.shp files")
    check({"REGISTER", "UNDO", "PRESET"} <= operator.bl_options,
          "bl_options has REGISTER, UNDO and PRESET: %s" % operator.bl_options)
    check(properties["global_scale"].default == 1.0, "global_scale is 1.0 by default")
    check(properties["object_layout"].default == "OBJECTS" and
          [item.identifier for item in properties["object_layout"].enum_items] ==
          ["OBJECTS", "PLUGIN"], "object_layout is OBJECTS or PLUGIN, OBJECTS by default")
    check(properties["collection_per_file"].default is False, "collection_per_file is off")
    # Presets leave out every name of Operator's own properties.
    options = {"object_layout", "drop_debris", "global_scale", "collection_per_file"}
    own = set(bpy.types.Operator.bl_rna.properties.keys())
    check(not options & own, "no option is named as an Operator property: %s" % (options & own))
    check("files" in properties and "directory" in properties and
          properties["files"].is_skip_save and properties["directory"].is_skip_save,
          "the operator takes files and directory, which presets and the next run skip")
    panel = RecordingLayout()
    module.draw_options(panel, None)
    check([item for item in panel.items if item[0] == "prop"] ==
          [("prop", "object_layout"), ("prop", "drop_debris"), ("prop", "global_scale"),
           ("prop", "collection_per_file")],
          "the side panel shows every option: %s" % panel.items)

    # Dropping files on the viewport: a FileHandler where Blender has them
    # (4.1 and later); this Blender may not, and registered the add-on all the same.
    class StandInFileHandler:
        pass
    handler = module.file_handler_class(StandInFileHandler)
    check(handler.bl_import_operator == "import_scene.shp" and
          handler.bl_file_extensions == ".shp" and handler.bl_idname,
          "the file handler hands .shp files to import_scene.shp")
    registered = hasattr(bpy.types, handler.bl_idname)
    check(registered == hasattr(bpy.types, "FileHandler"),
          "the file handler is registered exactly where Blender has FileHandler "
          "(Blender %s: %s)" % (bpy.app.version_string, registered))


def pe_machine(path):
    """The machine field of a PE file's header, or None when it is not one."""
    with open(path, "rb") as dll:
        head = dll.read(4096)
    if head[:2] != b"MZ" or len(head) < 64:
        return None
    offset = int.from_bytes(head[60:64], "little")
    if head[offset:offset + 4] != b"PE\0\0":
        return None
    return int.from_bytes(head[offset + 4:offset + 6], "little")


def check_zip_contents(module):
    """Both libraries, the licence, and the running system's library chosen."""
    folder = os.path.dirname(module.__file__)
    library = sys.modules[ADDON + ".shpimport"]
    check(os.path.isfile(os.path.join(folder, "libshpimport.so")),
          "the zip holds libshpimport.so")
    dll = os.path.join(folder, "shpimport.dll")
    check(os.path.isfile(dll) and pe_machine(dll) == 0x8664,
          "the zip holds shpimport.dll for x86-64 Windows")
    licence = os.path.join(folder, "LICENSE.txt")
    with open(licence, encoding="utf-8") as text:
        check(text.read().startswith("MIT License"), "the zip carries the MIT licence text")
    for system, machine, bits, wanted in (("Linux", "x86_64", 64, "libshpimport.so"),
                                          ("Windows", "AMD64", 64, "shpimport.dll"),
                                          ("Windows", "AMD64", 32, None),
                                          ("Darwin", "arm64", 64, None),
                                          ("Linux", "aarch64", 64, None)):
        check(library.library_file_name(system, machine, bits) == wanted,
              "%s %s (%d-bit) loads %s" % (system, machine, bits, wanted))
    check(library.library_file_name() == "libshpimport.so",
          "this Linux x86-64 Blender loads libshpimport.so")


def check_other_system():
    """Enabling the add-on on a system it has no library for fails then,
    naming the system, and registers nothing; back on this one it enables."""
    import addon_utils
    bpy.ops.preferences.addon_disable(module=ADDON)
    saved = platform.system, platform.machine
    errors = []
    platform.system, platform.machine = (lambda: "Darwin"), (lambda: "arm64")
    try:
        addon_utils.enable(ADDON, default_set=True, handle_error=errors.append)
    finally:
        platform.system, platform.machine = saved
    check(errors and "no import library for macOS arm64" in str(errors[0]),
          "enabling on macOS arm64 says the add-on has no library for it: %s" % errors)
    check(not hasattr(bpy.types, "IMPORT_SCENE_OT_shp"),
          "on macOS arm64 the operator is not registered")
    bpy.ops.preferences.addon_enable(module=ADDON)
    check(hasattr(bpy.types, "IMPORT_SCENE_OT_shp"), "enabled again on this system")


def reference(dump, path, drop_debris):
    command = [dump, path] + (["--drop-debris"] if drop_debris else [])
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout
    return json.loads(output.decode("utf-8", "surrogateescape"))


def box_text(message):
    return "%s: %s" % (message["caption"], message["text"])


class CapturedOutput:
    """What Blender writes to fd 1 (its reports in background mode)."""

    def __enter__(self):
        self._libc = ctypes.CDLL(None)
        sys.stdout.flush()
        self._libc.fflush(None)
        self._file = tempfile.TemporaryFile()
        self._saved = os.dup(1)
        os.dup2(self._file.fileno(), 1)
        return self

    def __exit__(self, *exc):
        sys.stdout.flush()
        self._libc.fflush(None)
        os.dup2(self._saved, 1)
        os.close(self._saved)
        self._file.seek(0)
        self.text = self._file.read().decode("utf-8", "replace")
        self._file.close()
        sys.stdout.write(self.text)
        return False


def datablocks():
    return {name: {block.as_pointer(): block for block in getattr(bpy.data, name)}
            for name in ID_COLLECTIONS}


def added_since(before):
    now = datablocks()
    return {name: [block for pointer, block in now[name].items() if pointer not in before[name]]
            for name in ID_COLLECTIONS}


def remove_added(before):
    added = added_since(before)
    for name in ID_COLLECTIONS:
        collection = getattr(bpy.data, name)
        for block in added[name]:
            collection.remove(block)


# The lines Blender prints for an operator's reports in background mode.
REPORT_LINE = re.compile(r"^(Info|Warning|Error): (.*)$", re.MULTILINE)
# The captions of the import's boxes: no report may repeat one.
BOX_CAPTIONS = ("Error", "Error!", "Something went wrong...", "Compressed SHP file?",
                "Debris information")


def check_report_form(label, reports):
    """Every report reads "SHP import: ..." once, with no box caption after
    it, and no surrogate or traceback got into one."""
    for level, text in REPORT_LINE.findall(reports):
        check(text.startswith("SHP import: ") and not text.startswith("SHP import: SHP import"),
              "%s: the %s report %r starts with \"SHP import: \"" % (label, level, text))
        rest = text[len("SHP import: "):]
        check(not any(rest.startswith(caption + ":") for caption in BOX_CAPTIONS),
              "%s: the report %r repeats a box caption" % (label, text))
    check("Traceback" not in reports and "surrogates not allowed" not in reports,
          "%s: no traceback in the reports" % label)


def run_import(path=None, drop_debris=False, **options):
    """The operator's result, its printed reports, and any error it raised."""
    if path is not None:
        options["filepath"] = path
    error = None
    with CapturedOutput() as output:
        try:
            result = bpy.ops.import_scene.shp(drop_debris=drop_debris, **options)
        except RuntimeError as raised:
            result, error = {"CANCELLED"}, str(raised)
    check_report_form(os.path.basename(options.get("filepath", "")) or "import", output.text)
    return result, output.text, error


def turned(positions):
    """The host's Y-up positions as Blender must hold them: (x, -z, y)."""
    out = array.array("f", positions)
    for i in range(0, len(positions), 3):
        out[i + 1] = -positions[i + 2]
        out[i + 2] = positions[i + 1]
    return out


def from_origin(positions, origin):
    """Positions less `origin` (both as float32, as the dump's nine digits
    stand for), each difference rounded to float32."""
    positions = array.array("f", positions)
    if origin is None:
        return positions
    origin = array.array("f", origin)
    return array.array("f", [value - origin[i % 3] for i, value in enumerate(positions)])


LAYOUTS = ("OBJECTS", "PLUGIN")


class Expected:
    """What one Blender object must be: its name, its number in the file
    (None in the plug-in's layout), its origin in the host's frame (None:
    the world origin) and the library's meshes it is made of."""

    def __init__(self, name, number, origin, meshes):
        self.name = name
        self.number = number
        self.origin = origin
        self.meshes = meshes


def expected_objects(ref, layout):
    """The Blender objects an import in `layout` must make, in order."""
    if layout == "PLUGIN":
        return [Expected(mesh["name"], None, None, [mesh]) for mesh in ref["meshes"]]
    groups = [Expected(shp_object["name"], shp_object["number"], shp_object["origin"], [])
              for shp_object in ref["objects"]]
    for mesh in ref["meshes"]:
        groups[mesh["object"]].meshes.append(mesh)
    return [group for group in groups if group.meshes]


def check_library_objects(label, ref):
    """The library lists the objects that got a mesh, in file order, and
    each mesh names one of them."""
    objects = ref["objects"]
    numbers = [shp_object["number"] for shp_object in objects]
    check(numbers == sorted(set(numbers)), "%s: objects in file order: %s" % (label, numbers))
    check(all(0 <= mesh["object"] < len(objects) for mesh in ref["meshes"]) and
          {mesh["object"] for mesh in ref["meshes"]} == set(range(len(objects))),
          "%s: each mesh names a listed object, and each object has a mesh" % label)
    check(all(shp_object["origin"] is not None for shp_object in objects),
          "%s: each object has an origin" % label)


def own_vertex_geometry(expected):
    """What the objects layout must make of `expected`'s meshes: one vertex
    per vertex record a kept triangle names, in record order, from the
    object's origin; the triangles that name no record twice, each corner
    with its host vertex's UV. Returns (positions, corners, uvs, kept
    triangles per mesh, triangles left out)."""
    host_position = {}
    named, corner_uvs, kept_counts, dropped = [], array.array("f"), [], 0
    for ref_mesh in expected.meshes:
        tris, records = ref_mesh["triangles"], ref_mesh["corner_records"]
        kept = 0
        for i in range(0, len(tris), 3):
            if len(set(records[i:i + 3])) < 3:
                dropped += 1
                continue
            kept += 1
            for host, record in zip(tris[i:i + 3], records[i:i + 3]):
                position = tuple(ref_mesh["positions"][3 * host:3 * host + 3])
                # Every corner of one record has that record's one position.
                check(host_position.setdefault(record, position) == position,
                      "%s: record %d has one position" % (expected.name, record))
                named.append(record)
                corner_uvs.extend(ref_mesh["uvs"][2 * host:2 * host + 2])
        kept_counts.append(kept)
    used = sorted(host_position)
    vertex_of = {record: index for index, record in enumerate(used)}
    absolute = array.array("f", [value for record in used for value in host_position[record]])
    return (turned(from_origin(absolute, expected.origin)), turned(absolute),
            [vertex_of[record] for record in named], corner_uvs, kept_counts, dropped)


def kept_triangles(ref_mesh):
    tris = ref_mesh["triangles"]
    return [tris[i:i + 3] for i in range(0, len(tris), 3) if len(set(tris[i:i + 3])) == 3]


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-5)


def world_positions(obj):
    """The object's vertices in world space, x y z each."""
    bpy.context.view_layer.update()
    matrix = [list(row) for row in obj.matrix_world]
    co = array.array("f", [0.0]) * (3 * len(obj.data.vertices))
    obj.data.vertices.foreach_get("co", co)
    out = []
    for i in range(0, len(co), 3):
        x, y, z = co[i], co[i + 1], co[i + 2]
        out.extend(row[0] * x + row[1] * y + row[2] * z + row[3] for row in matrix[:3])
    return out


def check_object(label, obj, expected, ref_materials, materials_by_index, scale=1.0,
                 shp_file=None, collection=None):
    """`obj` against what the library imported: its place, its number, the
    file it came from, its mesh (in the plug-in's layout the meshes one
    after another; in the objects layout the file's own vertices, from the
    origin), its material slots, and every vertex where the plug-in puts
    it. Returns the triangles left out."""
    mesh = obj.data
    name = expected.name
    check(obj.type == "MESH", "%s: %s is a mesh object" % (label, name))
    collection = collection or bpy.context.collection
    check(list(obj.users_collection) == [collection],
          "%s: %s is in the collection %s alone" % (label, name, collection.name))
    if shp_file is not None:
        # As reports show it: a byte that is not UTF-8 as its Latin-1 letter.
        shp_file = sys.modules[ADDON + ".builder"].display_path(shp_file)
        check(obj.get("shp_file") == shp_file, "%s: %s carries shp_file %r, not %r" %
              (label, name, obj.get("shp_file"), shp_file))
    if expected.number is None:
        check("shp_object" not in obj, "%s: %s carries no shp_object" % (label, name))
    else:
        check(obj.get("shp_object") == expected.number,
              "%s: %s carries shp_object %s, not %d" %
              (label, name, obj.get("shp_object"), expected.number))
    origin = expected.origin or (0.0, 0.0, 0.0)
    location = [scale * value for value in turned(array.array("f", origin))]
    check(all(close(a, b) for a, b in zip(obj.location, location)) and
          all(close(value, scale) for value in obj.scale) and
          tuple(obj.rotation_euler) == (0.0, 0.0, 0.0),
          "%s: %s stands at %s scaled %s, not at %s scaled %g" %
          (label, name, tuple(obj.location), tuple(obj.scale), location, scale))

    positions, corners, uvs, slots, face_materials = array.array("f"), [], array.array("f"), [], []
    absolute = array.array("f")
    if expected.number is None:
        for ref_mesh in expected.meshes:
            offset = len(positions) // 3
            kept = kept_triangles(ref_mesh)
            corners += [offset + c for tri in kept for c in tri]
            uvs.extend(ref_mesh["uvs"][2 * c + k] for tri in kept for c in tri for k in (0, 1))
            positions.extend(turned(array.array("f", ref_mesh["positions"])))
            absolute.extend(turned(array.array("f", ref_mesh["positions"])))
            face_materials += [ref_mesh["material"]] * len(kept)
        dropped = sum(len(ref_mesh["triangles"]) // 3 for ref_mesh in expected.meshes) - \
            len(corners) // 3
    else:
        positions, absolute, corners, uvs, kept_counts, dropped = own_vertex_geometry(expected)
        for ref_mesh, kept in zip(expected.meshes, kept_counts):
            face_materials += [ref_mesh["material"]] * kept
    for ref_mesh in expected.meshes:
        if ref_mesh["material"] not in slots:
            slots.append(ref_mesh["material"])

    count = len(positions) // 3
    if not check(len(mesh.vertices) == count, "%s: %s has %d vertices, not %d" %
                 (label, name, len(mesh.vertices), count)):
        return 0
    co = array.array("f", [0.0]) * (3 * count)
    mesh.vertices.foreach_get("co", co)
    check(co == positions, "%s: %s vertex positions are the import's, %s, turned to Z up" %
          (label, name, "the file's own from the origin" if expected.origin else "as they are"))
    world = world_positions(obj)
    check(all(close(a, scale * b) for a, b in zip(world, absolute)),
          "%s: %s vertices stand where the plug-in puts them" % (label, name))

    # Triangles in the import's order and corner order, those whose corners
    # welded together (in the objects layout: that name one record twice)
    # left out.
    check(len(mesh.polygons) == len(corners) // 3, "%s: %s has %d faces, not %d" %
          (label, name, len(mesh.polygons), len(corners) // 3))
    totals = array.array("i", [0]) * len(mesh.polygons)
    mesh.polygons.foreach_get("loop_total", totals)
    starts = array.array("i", [0]) * len(mesh.polygons)
    mesh.polygons.foreach_get("loop_start", starts)
    check(set(totals) <= {3} and list(starts) == list(range(0, len(corners), 3)),
          "%s: %s faces are triangles, one after another" % (label, name))
    loops = array.array("i", [0]) * len(mesh.loops)
    mesh.loops.foreach_get("vertex_index", loops)
    check(list(loops) == corners, "%s: %s triangle corners are the import's" % (label, name))

    if check(len(mesh.uv_layers) == 1, "%s: %s has one UV map" % (label, name)):
        got_uvs = array.array("f", [0.0]) * (2 * len(mesh.loops))
        mesh.uv_layers[0].data.foreach_get("uv", got_uvs)
        check(got_uvs == uvs, "%s: %s UVs per corner are the host's" % (label, name))

    # One slot per material its meshes use (an empty one for a mesh without,
    # beside one with), and each face in its mesh's.
    wanted = [] if slots == [-1] else [materials_by_index[i] if i >= 0 else None for i in slots]
    check(list(mesh.materials) == wanted, "%s: %s has the materials %s, not %s" %
          (label, name, [m.name if m else None for m in mesh.materials],
           [ref_materials[i]["name"] if i >= 0 else None for i in slots]))
    face_slots = array.array("i", [0]) * len(mesh.polygons)
    mesh.polygons.foreach_get("material_index", face_slots)
    check(list(face_slots) == [slots.index(m) if len(slots) > 1 else 0 for m in face_materials],
          "%s: %s faces keep their mesh's material" % (label, name))
    check_edges(label, mesh)
    return dropped


def check_edges(label, mesh):
    """The edges the import gives (Blender calculates none): the faces'
    sides, each once, every corner on the edge to its face's next corner,
    and nothing for Blender to mend."""
    name = mesh.name
    ends = array.array("i", [0]) * (2 * len(mesh.edges))
    mesh.edges.foreach_get("vertices", ends)
    keys = [tuple(sorted(ends[i:i + 2])) for i in range(0, len(ends), 2)]
    loops = array.array("i", [0]) * len(mesh.loops)
    mesh.loops.foreach_get("vertex_index", loops)
    loop_edges = array.array("i", [0]) * len(mesh.loops)
    mesh.loops.foreach_get("edge_index", loop_edges)
    sides = [tuple(sorted((loops[i], loops[i + 1 if i % 3 < 2 else i - 2])))
             for i in range(len(loops))]
    check(len(set(keys)) == len(keys) and set(keys) == set(sides),
          "%s: %s has each side of its faces as one edge, and no other (%d edges for %d "
          "sides)" % (label, name, len(keys), len(set(sides))))
    check(all(0 <= edge < len(keys) and keys[edge] == side
              for edge, side in zip(loop_edges, sides)),
          "%s: %s corners each lie on the edge to their face's next corner" % (label, name))
    check(not any(edge.is_loose for edge in mesh.edges),
          "%s: %s has no loose edge" % (label, name))
    # Blender takes two faces on one set of vertices (a face of the file
    # and its reverse, on the file's own vertices) for a fault; the import
    # keeps them as the file has them.
    faces = [frozenset(loops[i:i + 3]) for i in range(0, len(loops), 3)]
    if len(set(faces)) == len(faces):
        check(mesh.validate(verbose=True) is False, "%s: %s is valid as it is" % (label, name))


def blender_name(name):
    """`name` as Blender keeps an ID's name: at most 63 bytes of UTF-8."""
    encoded = name.encode("utf-8")
    return encoded[:63].decode("utf-8", "ignore")


def expected_image_path(shp_path, ref_material):
    """Where a material's image must point: the bitmap found, or, when none
    was, the bitmap's name beside the SHP file."""
    if ref_material["bitmap_path"] is not None:
        return ref_material["bitmap_path"]
    return os.path.join(os.path.dirname(os.path.abspath(shp_path)), ref_material["bitmap"])


def check_material(label, material, ref_material, shp_path, readable=True):
    nodes = material.node_tree.nodes if material.use_nodes and material.node_tree else []
    shaders = [node for node in nodes if node.type == "BSDF_PRINCIPLED"]
    check(len(shaders) == 1, "%s: %s has a Principled BSDF" % (label, material.name))
    images = [node for node in nodes if node.type == "TEX_IMAGE"]
    if not check(len(images) == 1 and images[0].image is not None,
                 "%s: %s has an image node" % (label, material.name)):
        return
    shader = shaders[0] if shaders else None
    if shader is not None:
        check(shader.inputs["Roughness"].default_value == 1.0 and
              shader.inputs["Metallic"].default_value == 0.0 and
              tuple(shader.inputs["Base Color"].default_value) == (1.0, 1.0, 1.0, 1.0),
              "%s: %s is as the .glb has it: roughness 1, metallic 0, white" %
              (label, material.name))
    image = images[0].image
    path = expected_image_path(shp_path, ref_material)
    relative = bpy.data.is_saved and bpy.context.preferences.filepaths.use_relative_paths
    check(image.filepath.startswith("//") == bool(relative),
          "%s: %s image path %r is %s" % (label, material.name, image.filepath,
                                          "relative to the .blend" if relative else "absolute"))
    check(image.source == "FILE" and
          os.path.realpath(bpy.path.abspath(image.filepath)) == os.path.realpath(path),
          "%s: %s image is %r, not %r" % (label, material.name, image.filepath, path))
    links = [link for link in images[0].outputs["Color"].links]
    check(shaders and any(link.to_node == shaders[0] and link.to_socket.name == "Base Color"
                          for link in links),
          "%s: %s image feeds the base colour" % (label, material.name))
    if ref_material["bitmap_path"] is not None:
        check(not readable or image.size[0] > 0 and image.size[1] > 0,
              "%s: %s image %r can be read" % (label, material.name, path))
        # Named after the file found, in whatever letter case it has.
        found_name = os.path.basename(path).encode("utf-8", "surrogateescape")
        check(image.name == found_name.decode("utf-8", "replace") or
              image.name == found_name.decode("latin-1"),
              "%s: %s image is named %r, after %r" % (label, material.name, image.name, path))


def used_materials(ref, layout):
    """The indices of the materials an import in `layout` must make: all of
    them in the plug-in's, those a mesh uses in the objects layout."""
    if layout == "PLUGIN":
        return list(range(len(ref["materials"])))
    used = {mesh["material"] for mesh in ref["meshes"]}
    return [index for index in range(len(ref["materials"])) if index in used]


def check_import(path, drop_debris, as_given=None, layout=None, scale=1.0):
    """Imports `path` (handed to the operator as `as_given`, when given) in
    `layout` (the operator's default when None) and compares the scene with
    the library's model; then removes what the import added. Returns
    (triangles left out, seconds, reports)."""
    options = {} if layout is None else {"object_layout": layout}
    if scale != 1.0:
        options["global_scale"] = scale
    label = "%s%s%s" % (os.path.basename(path), " (drop debris)" if drop_debris else "",
                        "".join(", %s %s" % item for item in sorted(options.items())))
    layout = layout or "OBJECTS"
    ref = reference(ARGS.dump, path, drop_debris)
    check(ref["ok"], "%s: the library imports it" % label)
    before = datablocks()
    started = time.perf_counter()
    result, reports, error = run_import(as_given or path, drop_debris, **options)
    seconds = time.perf_counter() - started
    check(result == {"FINISHED"} and error is None,
          "%s: the operator finished (%s, %s)" % (label, result, error))
    added = added_since(before)

    for message in ref["messages"]:
        check("Info: SHP import: %s\n" % message["text"] in reports,
              "%s: the box \"%s\" is reported as information" % (label, box_text(message)))
    ref_materials = ref["materials"]
    made = used_materials(ref, layout)
    # A bitmap a made material names is warned of once; one of a texture
    # the objects layout leaves out, never.
    warned = {}
    for index, material in enumerate(ref_materials):
        if material["bitmap_path"] is None:
            warned[material["bitmap"]] = warned.get(material["bitmap"], False) or index in made
    for bitmap, wanted in warned.items():
        warning = "Warning: SHP import: bitmap %s not found" % bitmap
        check(reports.count(warning) == (1 if wanted else 0),
              "%s: %s warning names the missing bitmap %s" %
              (label, "one" if wanted else "no", bitmap))

    names = sorted(material.name for material in added["materials"])
    check(names == sorted(ref_materials[i]["name"] for i in made),
          "%s: materials %s, not %s" % (label, names, [ref_materials[i]["name"] for i in made]))
    by_name = {material.name: material for material in added["materials"]}
    materials_by_index = [by_name.get(material["name"]) for material in ref_materials]
    for material, ref_material in zip(materials_by_index, ref_materials):
        if material is not None:
            check_material(label, material, ref_material, path)
    # One image per bitmap, however many materials name it.
    image_paths = {expected_image_path(path, ref_materials[i]) for i in made}
    check(len(added["images"]) == len(image_paths),
          "%s: %d images, not %d" % (label, len(added["images"]), len(image_paths)))

    used = {mesh["material"] for mesh in ref["meshes"]}
    for index, material in enumerate(materials_by_index):
        if material is not None and index not in used:
            check(material.use_fake_user,
                  "%s: %s, which no mesh uses, is kept on saving" % (label, material.name))

    wanted = expected_objects(ref, layout)
    made = added["objects"]
    if layout == "PLUGIN":
        by_key = {obj.name: obj for obj in made}
        keys = [expected.name for expected in wanted]
    else:
        check_library_objects(label, ref)
        # Names may repeat in a file; numbers do not.
        by_key = {obj.get("shp_object"): obj for obj in made}
        keys = [expected.number for expected in wanted]
        for expected in wanted:
            obj = by_key.get(expected.number)
            name = blender_name(expected.name)
            check(obj is not None and (obj.name == name or
                                       re.fullmatch(re.escape(name) + r"\.\d{3}", obj.name)),
                  "%s: object %d is named %r, not %r" %
                  (label, expected.number, obj.name if obj else None, name))
    check(len(made) == len(wanted) and sorted(by_key, key=str) == sorted(keys, key=str),
          "%s: objects %s, not %s" % (label, sorted(by_key, key=str), keys))
    check(len(added["meshes"]) == len(wanted), "%s: one mesh per object" % label)
    dropped = 0
    for key, expected in zip(keys, wanted):
        obj = by_key.get(key)
        if obj is not None:
            dropped += check_object(label, obj, expected, ref_materials, materials_by_index,
                                    scale, shp_file=as_given or path)
    if dropped:
        check("%d triangle(s) left out" % dropped in reports,
              "%s: the report gives the %d triangles left out" % (label, dropped))
    else:
        check("left out" not in reports, "%s: no report of triangles left out" % label)
    remove_added(before)
    print("%s: %d objects, %d materials, %d triangles left out, imported in %.3f s" %
          (label, len(wanted), len(ref_materials), dropped, seconds))
    return dropped, seconds, reports


def check_imports(paths):
    for path in paths:
        for drop_debris in (False, True):
            for layout in LAYOUTS:
                check_import(path, drop_debris, layout=layout)


def check_bitmap_lookup(path):
    """Bitmaps found in another letter case, and missing bitmaps, for a copy
    of `path` beside some of the example's bitmaps."""
    source_dir = os.path.dirname(os.path.abspath(path))

    # The first material's bitmap in capitals, the second's missing.
    cases = os.path.join(ARGS.work, "letter-case")
    os.makedirs(cases)
    copy = os.path.join(cases, "model.shp")
    shutil.copyfile(path, copy)
    ref = reference(ARGS.dump, copy, False)
    bitmaps = [material["bitmap"] for material in ref["materials"]]
    if not check(len(bitmaps) >= 3, "the fixture has three bitmaps"):
        return
    shutil.copyfile(os.path.join(source_dir, bitmaps[0]), os.path.join(cases, bitmaps[0].upper()))
    for name in bitmaps[2:]:
        shutil.copyfile(os.path.join(source_dir, name), os.path.join(cases, name))
    ref = reference(ARGS.dump, copy, False)
    found = [material["bitmap_path"] is not None for material in ref["materials"]]
    check(found[:3] == [True, False, True], "the library finds %s" % found)
    check_import(copy, False)


def check_welded():
    """Triangles whose corners weld together are left out and counted in the
    plug-in's layout; in the objects layout only the one that names a record
    twice is, the one of two records at one place is kept. A Latin-1 texture
    name names its material."""
    path = os.path.join(ARGS.fixtures_dir, "weld-fixture.shp")
    ref = reference(ARGS.dump, path, False)
    check([m["name"] for m in ref["materials"]][:1] == ["m\u00e9tal"],
          "the fixture's first material is métal: %s" % [m["name"] for m in ref["materials"]])
    for drop_debris, objects in ((False, 2), (True, 1)):
        for layout, wanted in (("PLUGIN", 2), ("OBJECTS", 1)):
            dropped, _, _ = check_import(path, drop_debris, layout=layout)
            check(dropped == wanted, "weld fixture, %s: %d triangles left out, not %d" %
                  (layout, dropped, wanted))
        check(len(reference(ARGS.dump, path, drop_debris)["meshes"]) == objects,
              "weld fixture: %d objects with drop_debris=%s" % (objects, drop_debris))


def check_refused():
    """Files the import refuses: the operator cancels with the box that says
    why as its error, and adds nothing."""
    work = ARGS.work
    with open(os.path.join(ARGS.examples_dir, "cottage-packed.shp"), "rb") as packed:
        compressed = packed.read()
    fixtures = {
        "not-shp.shp": b"this is a text file, not a model\n",
        "empty.shp": b"",
        "cut-compressed.shp": compressed[:24],
    }
    paths = []
    for name, data in fixtures.items():
        paths.append(os.path.join(work, name))
        with open(paths[-1], "wb") as fixture:
            fixture.write(data)
    paths.append(os.path.join(work, "missing.shp"))
    # The library's model keeps the first object and the materials; the
    # add-on must not.
    paths.append(os.path.join(ARGS.fixtures_dir, "too-many-vertices.shp"))
    scene_objects = len(bpy.context.scene.objects)
    for path in paths:
        label = os.path.basename(path)
        for drop_debris in (False, True):
            ref = reference(ARGS.dump, path, drop_debris)
            check(not ref["ok"], "%s: the library refuses it" % label)
            before = datablocks()
            result, reports, error = run_import(path, drop_debris)
            check(result == {"CANCELLED"} and error is not None,
                  "%s: the operator cancels with an error (%s)" % (label, result))
            messages = ref["messages"]
            if ref["failure"]:
                reason, news = ref["failure"], messages
            else:
                reason, news = (messages[-1]["text"] if messages else ""), messages[:-1]
            check(error is not None and reason and "Error: SHP import: %s\n" % reason in error,
                  "%s: the error is \"SHP import: %s\", got %r" % (label, reason, error))
            for message in news:
                check("Info: SHP import: %s\n" % message["text"] in reports,
                      "%s: \"%s\" is information" % (label, box_text(message)))
            added = added_since(before)
            check(all(not blocks for blocks in added.values()),
                  "%s: nothing was added (%s)" % (label, {k: len(v) for k, v in added.items()}))
            check(len(bpy.context.scene.objects) == scene_objects,
                  "%s: the scene keeps its objects" % label)


def scene_state():
    """What an import that fails must leave as it was."""
    view_layer = bpy.context.view_layer
    return ({name: sorted(block.as_pointer() for block in getattr(bpy.data, name))
             for name in ID_COLLECTIONS},
            sorted(obj.name for obj in bpy.context.scene.objects),
            sorted(child.name for child in bpy.context.collection.children),
            sorted(obj.name for obj in view_layer.objects if obj.select_get()),
            view_layer.objects.active.name if view_layer.objects.active else None)


def new_object(name):
    mesh = bpy.data.meshes.new(name)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    return obj


def check_selection(path):
    """Every object an import makes is selected and one is active, whatever
    was selected before: in an emptied scene, and with the objects of an
    earlier import selected."""
    bpy.ops.object.select_all(action="SELECT")
    bpy.ops.object.delete()
    earlier = []
    for run, layout in (("after select all and delete", "OBJECTS"),
                        ("after an earlier import", "PLUGIN"),
                        ("after an earlier import", "OBJECTS")):
        run = "%s, %s" % (run, layout)
        count = object_count(path, layout)
        before = datablocks()
        result, _, error = run_import(path, object_layout=layout)
        objects = added_since(before)["objects"]
        view_layer = bpy.context.view_layer
        check(result == {"FINISHED"} and len(objects) == count,
              "%s: the import made %d objects (%s)" % (run, len(objects), error))
        check(objects and all(obj.select_get() for obj in objects),
              "%s: every new object is selected" % run)
        check(view_layer.objects.active in objects, "%s: a new object is active" % run)
        check(not any(obj.select_get() for obj in earlier),
              "%s: the earlier objects are no longer selected" % run)
        check(sorted(obj.name for obj in view_layer.objects.selected) ==
              sorted(obj.name for obj in objects), "%s: nothing else is selected" % run)
        earlier = objects


def object_count(path, layout, drop_debris=False):
    """How many Blender objects an import of `path` in `layout` makes."""
    return len(expected_objects(reference(ARGS.dump, path, drop_debris), layout))


def copy_model(path, folder, bitmaps=True):
    """A copy of the SHP file at `path` (with its bitmaps) in `folder`, a
    str or bytes path; returns the copy's path as Blender would hand it
    over (a str, bytes that are not UTF-8 as surrogates)."""
    os.makedirs(folder, exist_ok=True)
    source_dir = os.path.dirname(os.path.abspath(path))
    name = os.path.basename(path)
    shutil.copyfile(path, os.path.join(folder, os.fsencode(name) if isinstance(folder, bytes)
                                       else name))
    if bitmaps:
        for material in reference(ARGS.dump, path, False)["materials"]:
            bitmap = material["bitmap"]
            target = os.fsencode(bitmap) if isinstance(folder, bytes) else bitmap
            shutil.copyfile(os.path.join(source_dir, bitmap), os.path.join(folder, target))
    return os.fsdecode(os.path.join(os.fsdecode(folder), name))


def check_non_utf8_folder(path):
    """A folder whose name has a Latin-1 byte, as Blender hands it over:
    the import is the library's, and the reports show the name."""
    folder = os.path.join(os.fsencode(ARGS.work), b"caf\xe9")
    copy = copy_model(path, folder)
    check("\udce9" in copy, "the copy's path holds the byte as a surrogate: %r" % copy)
    _, _, reports = check_import(copy, False)
    check("caf\u00e9" in reports, "the report shows the folder as caf\u00e9")


def check_unreadable_bitmaps(path):
    """stone.bmp a text file, planks.bmp empty, roof_tiles.bmp missing: a
    warning names each; the missing one's image waits at its expected path,
    where Find Missing Files mends it."""
    folder = os.path.join(ARGS.work, "unreadable")
    copy = copy_model(path, folder, bitmaps=False)
    bitmaps = sorted(m["bitmap"] for m in reference(ARGS.dump, copy, False)["materials"])
    if not check(bitmaps == ["planks.bmp", "roof_tiles.bmp", "stone.bmp"],
                 "the cottage names planks, roof_tiles and stone: %s" % bitmaps):
        return
    with open(os.path.join(folder, "stone.bmp"), "w") as text:
        text.write("not a bitmap\n")
    open(os.path.join(folder, "planks.bmp"), "wb").close()
    ref = reference(ARGS.dump, copy, False)

    before = datablocks()
    result, reports, error = run_import(copy)
    check(result == {"FINISHED"} and error is None,
          "unreadable bitmaps: the import finishes (%s, %s)" % (result, error))
    for bitmap, problem in (("stone.bmp", "cannot be read"), ("planks.bmp", "cannot be read"),
                            ("roof_tiles.bmp", "not found")):
        warning = "Warning: SHP import: bitmap %s %s" % (bitmap, problem)
        check(reports.count(warning) == 1, "one warning says: %s" % warning)
    added = added_since(before)
    by_name = {material.name: material for material in added["materials"]}
    images = {}
    for ref_material in ref["materials"]:
        material = by_name.get(ref_material["name"])
        if check(material is not None, "the material %s is made" % ref_material["name"]):
            check_material("unreadable bitmaps", material, ref_material, copy, readable=False)
            nodes = [node for node in material.node_tree.nodes if node.type == "TEX_IMAGE"]
            if nodes and nodes[0].image is not None:
                images[ref_material["bitmap"]] = nodes[0].image
    roof = images.get("roof_tiles.bmp")
    if check(roof is not None, "roof_tiles.bmp has an image"):
        check(os.path.realpath(bpy.path.abspath(roof.filepath)) ==
              os.path.realpath(os.path.join(folder, "roof_tiles.bmp")),
              "the missing bitmap's image is at its expected path: %r" % roof.filepath)
        bpy.ops.file.find_missing_files(directory=ARGS.examples_dir)
        check(os.path.realpath(bpy.path.abspath(roof.filepath)) ==
              os.path.realpath(os.path.join(ARGS.examples_dir, "roof_tiles.bmp")) and
              roof.size[0] > 0,
              "Find Missing Files mends it: %r, %s" % (roof.filepath, tuple(roof.size)))
    remove_added(before)


def check_blend_relative(path):
    """//plain/cottage.shp beside a saved .blend; the texture paths are
    absolute before the .blend is saved and with Relative Paths off,
    relative to it otherwise, and the textures move with the project."""
    folder = os.path.join(ARGS.work, "relative")
    copy = copy_model(path, os.path.join(folder, "plain"))
    # Unsaved: absolute paths (check_material holds them to it).
    check(not bpy.data.is_saved, "the .blend is not saved yet")
    check_import(copy, False)
    bpy.ops.wm.save_as_mainfile(filepath=os.path.join(folder, "scene.blend"))
    filepaths = bpy.context.preferences.filepaths
    check(filepaths.use_relative_paths, "Relative Paths is on by default")
    check_import(copy, False, as_given="//plain/" + os.path.basename(copy))
    # A path that differs from the file's by its extension's letter case.
    upper = os.path.join(folder, "plain", "COTTAGE.SHP")
    shutil.copyfile(copy, upper)
    check_import(upper, False, as_given="//plain/COTTAGE.SHP")
    filepaths.use_relative_paths = False
    try:
        check_import(copy, False)
    finally:
        filepaths.use_relative_paths = True

    # The project folder moves: the .blend finds its textures in the new place.
    os.remove(os.path.join(folder, "plain", "roof_tiles.bmp"))
    result, _, error = run_import(copy)
    check(result == {"FINISHED"}, "relative: the import finished (%s)" % error)
    paths = sorted(image.filepath for image in bpy.data.images if image.source == "FILE")
    check(paths == ["//plain/planks.bmp", "//plain/roof_tiles.bmp", "//plain/stone.bmp"],
          "relative: the images keep //plain/... paths, also the missing one's: %s" % paths)
    bpy.ops.wm.save_mainfile()
    moved = os.path.join(ARGS.work, "moved")
    shutil.move(folder, moved)
    bpy.ops.wm.open_mainfile(filepath=os.path.join(moved, "scene.blend"))
    for image in bpy.data.images:
        if image.source == "FILE" and "roof_tiles" not in image.filepath:
            found = os.path.realpath(bpy.path.abspath(image.filepath))
            check(found.startswith(os.path.realpath(moved) + os.sep) and os.path.isfile(found) and
                  image.size[0] > 0, "relative: %s is found in the moved folder: %s" %
                  (image.name, found))


def check_presets(path):
    """A preset of the import holds every option, and loading it gives them
    all back. Blender's own preset operator picks the options from the
    import's properties (leaving out the names of Operator's own, as it
    always does), writes the file and reads it again. It reads them from
    the operator last run in the file browser, which a headless Blender
    has not: a stand-in of the same properties takes its place."""
    from bl_operators.presets import AddPresetOperator
    module = sys.modules[ADDON]
    chosen = {"object_layout": "PLUGIN", "drop_debris": True, "global_scale": 2.5,
              "collection_per_file": True}
    properties = bpy.ops.import_scene.shp.get_rna_type().properties
    check(all(properties[name].default != value for name, value in chosen.items()),
          "the preset's values are none of them defaults")
    annotations = {}
    for cls in reversed(module.ImportShp.__mro__):
        annotations.update(getattr(cls, "__annotations__", {}))
    Options = type("ShpTestOptions", (bpy.types.PropertyGroup,),
                   {"__annotations__": annotations})

    class SavePreset(AddPresetOperator):
        bl_idname = "wm.shp_test_preset_add"
        preset_defines = ["op = bpy.context.window_manager.shp_test_options"]
    bpy.utils.register_class(Options)
    bpy.types.WindowManager.shp_test_options = bpy.props.PointerProperty(type=Options)
    bpy.utils.register_class(SavePreset)
    try:
        options = bpy.context.window_manager.shp_test_options
        for name, value in chosen.items():
            setattr(options, name, value)
        bpy.ops.wm.shp_test_preset_add(name="every option", operator="IMPORT_SCENE_OT_shp")
        preset = bpy.utils.preset_find("every_option",
                                       os.path.join("operator", "import_scene.shp"))
        if not check(preset is not None, "presets: the preset file was written"):
            return
        with open(preset, encoding="utf-8") as text:
            written = text.read()
        for name, value in chosen.items():
            check("op.%s = %r" % (name, value) in written,
                  "presets: the preset holds %s = %r:\n%s" % (name, value, written))
        # (filepath is ImportHelper's, kept as all of Blender's importers keep it.)
        check("op.files" not in written and "op.directory" not in written,
              "presets: the preset holds no list of files")

        for name in chosen:
            setattr(options, name, properties[name].default)
        bpy.ops.script.execute_preset(filepath=preset, menu_idname="WM_MT_operator_presets")
        got = {name: getattr(options, name) for name in chosen}
        check(got == chosen, "presets: loading the preset gives every option back: %s" % got)
    finally:
        bpy.utils.unregister_class(SavePreset)
        del bpy.types.WindowManager.shp_test_options
        bpy.utils.unregister_class(Options)
    # The options loaded import as they say.
    before = datablocks()
    result, _, error = run_import(path, **chosen)
    check(result == {"FINISHED"} and added_since(before)["collections"],
          "presets: an import with the preset's options finishes (%s)" % error)


# The cottage's objects as a modeller meets them: the file's own vertex
# records, each face's corners on them.
COTTAGE_VERTICES = {"cottage_walls": 16, "cottage_roof": 12, "chimney": 8, "chimney_dest": 24}


def check_own_vertices(path):
    """In the objects layout each object of the cottage has one vertex per
    vertex record its faces use, so that nothing needs Merge by Distance; the
    plug-in's layout keeps the host's welded vertices."""
    import bmesh
    before = datablocks()
    result, _, error = run_import(path)
    check(result == {"FINISHED"}, "own vertices: the import finished (%s)" % error)
    objects = {obj.name: obj for obj in added_since(before)["objects"]}
    got = {name: len(obj.data.vertices) for name, obj in objects.items()}
    check(got == COTTAGE_VERTICES, "own vertices: %s, not %s" % (got, COTTAGE_VERTICES))
    for name, obj in objects.items():
        mesh = obj.data
        check(mesh.validate(verbose=True) is False, "own vertices: %s is valid" % name)
        shape = bmesh.new()
        shape.from_mesh(mesh)
        # No two vertices at one place: merging by distance has nothing to do.
        places = {tuple(round(c, 5) for c in vertex.co) for vertex in shape.verts}
        check(len(places) == len(shape.verts),
              "own vertices: %s has no two vertices at one place" % name)
        shape.free()
    remove_added(before)

    result, _, error = run_import(path, object_layout="PLUGIN")
    welded = sum(len(obj.data.vertices) for obj in added_since(before)["objects"])
    ref = reference(ARGS.dump, path, False)
    check(welded == sum(len(mesh["positions"]) // 3 for mesh in ref["meshes"]),
          "own vertices: the plug-in's layout keeps the host's %d welded vertices" % welded)
    remove_added(before)


def check_collection_per_file(first, second):
    """collection_per_file puts each file's objects in a new collection named
    after its stem, inside the active collection, and each object names its
    file; two imports of one file make two collections."""
    directory = os.path.dirname(os.path.abspath(first))
    parent = bpy.data.collections.new("Parent")
    bpy.context.scene.collection.children.link(parent)
    layer = bpy.context.view_layer.layer_collection.children[parent.name]
    bpy.context.view_layer.active_layer_collection = layer
    start = datablocks()
    for run in range(2):
        before = datablocks()
        names = [os.path.basename(first), os.path.basename(second)]
        result, _, error = run_import(directory=directory, files=[{"name": n} for n in names],
                                      collection_per_file=True)
        check(result == {"FINISHED"}, "collection per file: the import finished (%s)" % error)
        made = added_since(before)
        check(len(made["collections"]) == 2,
              "collection per file: two collections: %s" % [c.name for c in made["collections"]])
        for name in names:
            stem = os.path.splitext(name)[0]
            found = [c for c in made["collections"] if c.name == stem or
                     re.fullmatch(re.escape(stem) + r"\.\d{3}", c.name)]
            if not check(len(found) == 1, "collection per file: one collection for %s" % stem):
                continue
            collection = found[0]
            check(collection.name in parent.children,
                  "collection per file: %s is inside the active collection" % collection.name)
            full = os.path.join(directory, name)
            count = object_count(full, "OBJECTS")
            check(len(collection.objects) == count and
                  all(obj.get("shp_file") == full for obj in collection.objects),
                  "collection per file: %s holds %s's %d objects, each naming it" %
                  (collection.name, name, count))
        check(not parent.objects, "collection per file: nothing lands in the active one itself")
    remove_added(start)
    # Off by default: the objects go into the active collection itself.
    before = datablocks()
    check_import(first, False)
    check(not added_since(before)["collections"], "off: no collection is made")


def check_two_files(first, second):
    """Two files chosen at once both import, with one closing report; a
    refused one beside a good one refuses alone."""
    directory = os.path.dirname(os.path.abspath(first))
    count = sum(object_count(path, "OBJECTS") for path in (first, second))
    before = datablocks()
    result, reports, error = run_import(
        directory=directory,
        files=[{"name": os.path.basename(first)}, {"name": os.path.basename(second)}])
    objects = added_since(before)["objects"]
    check(result == {"FINISHED"} and error is None and len(objects) == count,
          "two files: %d objects, not %d (%s)" % (len(objects), count, error))
    check(all(obj.select_get() for obj in objects), "two files: every new object is selected")
    summaries = [line for line in reports.splitlines() if "SHP import: imported" in line]
    check(len(summaries) == 1 and "from 2 files" in summaries[0],
          "two files: one closing report: %s" % summaries)
    remove_added(before)

    refused = os.path.join(ARGS.work, "refused-beside.shp")
    with open(refused, "wb") as fixture:
        fixture.write(b"not a model")
    good = copy_model(first, ARGS.work)
    result, reports, error = run_import(
        directory=ARGS.work,
        files=[{"name": os.path.basename(good)}, {"name": os.path.basename(refused)}])
    objects = added_since(before)["objects"]
    check(len(objects) == object_count(first, "OBJECTS"),
          "a refused file beside a good one: the good one imports (%d objects)" % len(objects))
    check(error is not None and "SHP import: refused-beside.shp: " in error,
          "a refused file beside a good one: the error names it: %r" % error)
    remove_added(before)


def world_corners(objects):
    """Each object's bounding box corners in world space, by name."""
    from mathutils import Vector
    bpy.context.view_layer.update()
    return {obj.name: [tuple(obj.matrix_world @ Vector(corner)) for corner in obj.bound_box]
            for obj in objects}


def check_global_scale(path):
    """global_scale=2.0 doubles the model, around the world origin: in the
    objects layout each object's place doubles with it."""
    for layout in LAYOUTS:
        sizes = {}
        for scale in (1.0, 2.0):
            before = datablocks()
            result, _, error = run_import(path, global_scale=scale, object_layout=layout)
            check(result == {"FINISHED"}, "scale %g: the import finished (%s)" % (scale, error))
            objects = added_since(before)["objects"]
            # Names repeat across the two imports only with a suffix: key by the mesh's order.
            sizes[scale] = [corners for _, corners in sorted(world_corners(objects).items())]
            remove_added(before)
        doubled = [[tuple(2 * c for c in corner) for corner in box] for box in sizes[1.0]]
        check(len(sizes[2.0]) == len(doubled) and all(
            math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-6)
            for box, wanted in zip(sizes[2.0], doubled) for corner, want in zip(box, wanted)
            for a, b in zip(corner, want)), "%s: global_scale=2.0 doubles every object" % layout)
        check_import(path, False, layout=layout, scale=2.0)


def check_failure_rolls_back(path):
    """A failure after objects were made takes them away again: the scene,
    its data and its selection are as they were, and the operator reports
    the failure instead of raising it into Blender."""
    builder = sys.modules[ADDON + ".builder"]
    keeper = new_object("Kept")
    bpy.context.view_layer.objects.active = keeper
    keeper.select_set(True)

    def fail_on_third(original):
        calls = []

        def build_object(*args, **kwargs):
            calls.append(1)
            if len(calls) == 3:
                raise RuntimeError("the third object cannot be made")
            return original(*args, **kwargs)
        return build_object

    def fail(original):
        def select_objects(*args, **kwargs):
            raise ValueError("selection failed")
        return select_objects

    # The collection a file gets goes too.
    for layout, per_file in (("OBJECTS", False), ("PLUGIN", False), ("OBJECTS", True)):
        for name, wrap in (("build_object", fail_on_third), ("select_objects", fail)):
            run = "%s%s, %s failing" % (layout, ", collection per file" if per_file else "", name)
            state = scene_state()
            original = getattr(builder, name)
            setattr(builder, name, wrap(original))
            try:
                result, reports, error = run_import(path, object_layout=layout,
                                                    collection_per_file=per_file)
            finally:
                setattr(builder, name, original)
            check(result == {"CANCELLED"} and error is not None and
                  "SHP import: the import failed unexpectedly" in error,
                  "%s: the operator reports the failure (%s, %r)" % (run, result, error))
            check(scene_state() == state, "%s: the scene is as it was" % run)

    # A library whose mesh names an object it does not list: refused before
    # anything is made.
    library = sys.modules[ADDON + ".shpimport"]
    original = library.import_file

    def unlisted_object(*args, **kwargs):
        result = original(*args, **kwargs)
        result.meshes[-1].object = len(result.objects)
        return result
    state = scene_state()
    library.import_file = unlisted_object
    try:
        result, reports, error = run_import(path)
    finally:
        library.import_file = original
    check(result == {"CANCELLED"} and error is not None and
          re.search(r"SHP import: mesh .* belongs to an object the import does not have", error),
          "a mesh of no listed object: the operator says so (%s, %r)" % (result, error))
    check(scene_state() == state, "a mesh of no listed object: the scene is as it was")


def check_objects():
    """The objects layout on a model of named parts with origins of their
    own, two texture slots in one of them, a Latin-1 name and debris."""
    path = os.path.join(ARGS.fixtures_dir, "parts.shp")
    for drop_debris in (False, True):
        ref = reference(ARGS.dump, path, drop_debris)
        named = [(o["name"], o["number"]) for o in ref["objects"]]
        parts = [("t\u00fcr_links", 0), ("door r", 2), ("chimney", 3)]
        if not drop_debris:
            parts.insert(1, ("wheel_DEST", 1))
        check(named == parts, "parts fixture: the library lists %s, not %s" % (named, parts))
        for layout in LAYOUTS:
            check_import(path, drop_debris, layout=layout)

    # The door as a modder finds it.
    before = datablocks()
    result, _, error = run_import(path)
    check(result == {"FINISHED"}, "parts: the import finished (%s)" % error)
    door = bpy.data.objects.get("t\u00fcr_links")
    if check(door is not None, "parts: the object t\u00fcr_links is made: %s" %
             [obj.name for obj in added_since(before)["objects"]]):
        check(tuple(door.location) == (2.5, -4.0, -1.0),
              "t\u00fcr_links stands at (2.5, -4, -1): %s" % (tuple(door.location),))
        check(door.get("shp_object") == 0, "t\u00fcr_links carries shp_object 0")
        check([slot.material.name for slot in door.material_slots] == ["wood", "metal"],
              "t\u00fcr_links has the slots wood and metal: %s" %
              [slot.name for slot in door.material_slots])
        faces = array.array("i", [0]) * len(door.data.polygons)
        door.data.polygons.foreach_get("material_index", faces)
        check(list(faces) == [0, 0, 1], "t\u00fcr_links: two faces of wood, one of metal: %s" %
              list(faces))
        # Its first vertex is the host's (2.5, -1, 4): at the object's place.
        check(tuple(door.data.vertices[0].co) == (0.0, 0.0, 0.0),
              "t\u00fcr_links: its mesh starts at its origin: %s" %
              (tuple(door.data.vertices[0].co),))
    remove_added(before)


def check_no_objects():
    """A file that adds no object is a warning and adds nothing."""
    path = os.path.join(ARGS.fixtures_dir, "debris-only.shp")
    ref = reference(ARGS.dump, path, True)
    check(ref["ok"] and not ref["meshes"] and ref["materials"],
          "the fixture has materials and, without debris, no mesh")
    state = scene_state()
    result, reports, error = run_import(path, True)
    check(result == {"CANCELLED"} and error is None,
          "no objects: the operator cancels without an error (%s, %r)" % (result, error))
    check(re.search(r"^Warning: SHP import: .*debris-only\.shp holds no object", reports,
                    re.MULTILINE) is not None, "no objects: a warning says so")
    check("imported" not in reports, "no objects: no report of success")
    check(scene_state() == state, "no objects: the scene is as it was")
    check_import(path, False)


def frame_camera(objects):
    from mathutils import Vector
    corners = [obj.matrix_world @ Vector(corner) for obj in objects for corner in obj.bound_box]
    low = Vector((min(c.x for c in corners), min(c.y for c in corners), min(c.z for c in corners)))
    high = Vector((max(c.x for c in corners), max(c.y for c in corners), max(c.z for c in corners)))
    centre = (low + high) / 2
    radius = max((high - low).length / 2, 1e-3)
    camera = bpy.data.objects["Camera"]
    camera.data.lens = 50
    camera.data.sensor_fit = "HORIZONTAL"
    scene = bpy.context.scene
    aspect = scene.render.resolution_y / scene.render.resolution_x
    # The narrower of the two angles, so that the model's sphere fits both ways.
    fov = 2 * math.atan(math.tan(camera.data.angle_x / 2) * min(aspect, 1.0))
    direction = Vector((1.0, -1.6, 0.9)).normalized()
    camera.location = centre + direction * (radius / math.sin(fov / 2))
    camera.rotation_euler = (-direction).to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = camera
    return centre, radius


def check_render(path, png):
    scene = bpy.context.scene
    for name in ("Cube",):
        if name in bpy.data.objects:
            bpy.data.objects.remove(bpy.data.objects[name])
    result, _, error = run_import(path, False)
    if not check(result == {"FINISHED"}, "render: the import finished (%s)" % error):
        return
    scene.render.resolution_x = 640
    scene.render.resolution_y = 480
    scene.render.resolution_percentage = 100
    objects = [obj for obj in scene.objects if obj.type == "MESH"]
    frame_camera(objects)

    light = bpy.data.objects["Light"]
    light.data.type = "SUN"
    light.data.energy = 4.0
    light.rotation_euler = (math.radians(50), math.radians(10), math.radians(30))
    world = scene.world
    world.use_nodes = True
    background = world.node_tree.nodes["Background"]
    background.inputs["Color"].default_value = (0.55, 0.65, 0.8, 1.0)
    background.inputs["Strength"].default_value = 0.6

    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False
    # Other builds share the machine.
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 4
    scene.render.image_settings.file_format = "PNG"
    scene.render.filepath = png
    os.makedirs(os.path.dirname(png), exist_ok=True)
    if os.path.exists(png):
        os.remove(png)
    bpy.ops.render.render(write_still=True)
    if not check(os.path.isfile(png), "render: %s was written" % png):
        return

    # The model fills a good part of the frame, and is not one flat colour.
    image = bpy.data.images.load(png)
    width, height = image.size
    pixels = array.array("f", [0.0]) * (4 * width * height)
    image.pixels.foreach_get(pixels)
    corner = pixels[0:3]
    covered = 0
    colours = set()
    for i in range(0, len(pixels), 4 * 7):
        rgb = pixels[i:i + 3]
        if max(abs(a - b) for a, b in zip(rgb, corner)) > 0.08:
            covered += 1
            colours.add(tuple(round(c * 8) for c in rgb))
    share = covered / (len(pixels) / (4 * 7))
    print("render: %s, %dx%d, model on %.0f%% of the frame, %d colour bins" %
          (png, width, height, 100 * share, len(colours)))
    check((width, height) == (640, 480), "render: the PNG is 640x480")
    check(share > 0.15, "render: the model covers %.0f%% of the frame" % (100 * share))
    check(len(colours) > 20, "render: the model shows %d colours" % len(colours))


def run_checks():
    shutil.rmtree(ARGS.work, ignore_errors=True)
    os.makedirs(ARGS.work)
    ARGS.fixtures_dir = os.path.join(ARGS.work, "fixtures")
    os.makedirs(ARGS.fixtures_dir)
    subprocess.run([ARGS.fixtures, ARGS.fixtures_dir], check=True)
    check_addon(install_addon(ARGS.zip), ARGS.version)
    geometry = sys.modules[ADDON + ".geometry"]
    if ARGS.without_numpy:
        # The add-on's way for a Blender whose Python has no NumPy.
        geometry.numpy = None
    else:
        check(geometry.numpy is not None, "Blender's Python has NumPy")
    if ARGS.in_window:
        check(not bpy.app.background and len(bpy.context.window_manager.windows) > 0,
              "Blender runs with a window")
    check_imports(ARGS.imports)
    if ARGS.bitmap_lookup:
        check_bitmap_lookup(ARGS.bitmap_lookup)
    if ARGS.welded:
        check_welded()
    if ARGS.refused:
        check_refused()
    if ARGS.selection:
        check_selection(ARGS.selection)
    if ARGS.non_utf8_folder:
        check_non_utf8_folder(ARGS.non_utf8_folder)
    if ARGS.unreadable_bitmaps:
        check_unreadable_bitmaps(ARGS.unreadable_bitmaps)
    if ARGS.blend_relative:
        check_blend_relative(ARGS.blend_relative)
    if ARGS.two_files:
        check_two_files(*ARGS.two_files)
    if ARGS.global_scale:
        check_global_scale(ARGS.global_scale)
    if ARGS.failure_rolls_back:
        check_failure_rolls_back(ARGS.failure_rolls_back)
    if ARGS.no_objects:
        check_no_objects()
    if ARGS.objects:
        check_objects()
    if ARGS.render:
        check_render(*ARGS.render)
    if ARGS.presets:
        check_presets(ARGS.presets)
    if ARGS.own_vertices:
        check_own_vertices(ARGS.own_vertices)
    if ARGS.collection_per_file:
        check_collection_per_file(*ARGS.collection_per_file)
    if ARGS.other_system:
        check_other_system()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


def run_guarded():
    try:
        return run_checks()
    except Exception:
        traceback.print_exc()
        return 1


def finish(code):
    sys.stdout.flush()
    sys.stderr.flush()
    # Quitting through the window manager would exit with 0 whatever the checks found.
    os._exit(code)


def open_side_panel():
    """Opens the file browser on the operator, whose side panel runs the
    operator's draw() on a live operator; returns a function that waits
    (as a timer) until it has drawn, then checks what it drew and ends
    Blender."""
    module = sys.modules[ADDON]
    drawn = []
    draw, draw_options = module.ImportShp.draw, module.draw_options

    def recording_draw(self, context):
        try:
            draw(self, context)
        except Exception as error:
            drawn.append(repr(error))
            raise

    def recording_options(panel, options):
        drawn.append((type(panel).__name__, options.object_layout, options.global_scale))
        draw_options(panel, options)
    module.ImportShp.draw = recording_draw
    module.draw_options = recording_options
    result = bpy.ops.import_scene.shp("INVOKE_DEFAULT")
    check(result == {"RUNNING_MODAL"}, "the file browser opens: %s" % result)
    deadline = time.perf_counter() + 30

    def wait():
        if not drawn and time.perf_counter() < deadline:
            return 0.2
        check(drawn and all(entry == ("UILayout", "OBJECTS", 1.0) for entry in drawn),
              "the side panel draws the options into Blender's panel: %s" % drawn[:3])
        finish(1 if failures else 0)
    return wait


def run_in_window():
    code = run_guarded()
    if code != 0 or not ARGS.side_panel:
        finish(code)
    bpy.app.timers.register(open_side_panel(), first_interval=0.2)


ARGS = parse_args()
ARGS.examples_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                 "examples")
if ARGS.in_window:
    bpy.app.timers.register(run_in_window, first_interval=0.5)
else:
    sys.exit(run_guarded())
