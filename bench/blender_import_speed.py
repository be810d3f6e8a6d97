"""Run by blender-import-speed.sh inside headless Blender: installs the
add-on from its zip, then imports the SHP file with it (in each of its
layouts) and the .glb with Blender's glTF importer.

Warm (the default): after one warm-up import each, one after the other in
each round, each into an emptied file, as in the Blender a user keeps open;
prints the medians and each layout's ratio to the glTF importer on lines
that start with "bench:". With --fresh NAME: the first import of that
importer alone in this fresh Blender, printed as "fresh: NAME SECONDS"."""

import argparse
import statistics
import sys
import time

import bpy


def parse_args():
    parser = argparse.ArgumentParser(prog="blender_import_speed.py")
    parser.add_argument("--zip", required=True)
    parser.add_argument("--shp", required=True)
    parser.add_argument("--glb", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--fresh", choices=("objects", "plugin", "gltf"))
    return parser.parse_args(sys.argv[sys.argv.index("--") + 1:])


def empty_file():
    for collection in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images,
                       bpy.data.textures):
        for block in list(collection):
            collection.remove(block, do_unlink=True)


def timed(run):
    empty_file()
    started = time.perf_counter()
    result = run()
    seconds = time.perf_counter() - started
    if result != {"FINISHED"}:
        raise SystemExit("an import did not finish: %s" % result)
    return seconds


LAYOUTS = ("OBJECTS", "PLUGIN")


def setup(args):
    bpy.ops.preferences.addon_install(filepath=args.zip, overwrite=True)
    bpy.ops.preferences.addon_enable(module="io_import_shp")
    bpy.ops.preferences.addon_enable(module="io_scene_gltf2")
    # Blender 3.4's glTF importer still uses numpy.bool, which NumPy 1.24
    # (Debian's) no longer has; it meant the built-in bool.
    import numpy
    if "bool" not in vars(numpy):
        numpy.bool = bool
    importers = {
        layout.lower(): (lambda layout=layout: bpy.ops.import_scene.shp(
            filepath=args.shp, object_layout=layout))
        for layout in LAYOUTS
    }
    importers["gltf"] = lambda: bpy.ops.import_scene.gltf(filepath=args.glb)
    return importers


def label(name):
    return "glTF importer (.glb)" if name == "gltf" else "add-on, %s (.shp)" % name


def main():
    args = parse_args()
    importers = setup(args)
    if args.fresh:
        print("fresh: %s %.6f" % (args.fresh, timed(importers[args.fresh])))
        sys.stdout.flush()
        return
    times = {name: [] for name in importers}
    for run in importers.values():  # warm-up: modules, caches, first allocations
        timed(run)
    for _ in range(args.rounds):
        for name, run in importers.items():
            times[name].append(timed(run))
    for name, seconds in times.items():
        print("bench: warm  %-26s median %.4f s (min %.4f, max %.4f, %d rounds)" %
              (label(name), statistics.median(seconds), min(seconds), max(seconds),
               len(seconds)))
    gltf = times["gltf"]
    # The medians' ratio is the figure; the minima's shows it with less of
    # the other load on the machine.
    for layout in LAYOUTS:
        shp = times[layout.lower()]
        print("bench: warm  add-on (%s) / glTF importer = %.2f (medians), %.2f (minima)" %
              (layout.lower(), statistics.median(shp) / statistics.median(gltf),
               min(shp) / min(gltf)))
    sys.stdout.flush()


main()
