// shpconv convert: the import run through the console, the exact OBJ and
// MTL, the failures of the run, and what happens around the output file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include "ShpconvFixture.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

// Runs the real command-line program as a child process on small model files made on the spot,
// then compares its exit code, stdout, stderr and the files it leaves. Inputs and outputs are
// mostly named relative to the test's own folder, which is also the working directory, so this
// helper builds the full paths that some messages print. Checks on failing runs usually take a
// picture of the folder, run, and compare again. State of the whole test process, such as the
// umask and the SIGIO handler, is changed in a few places and put back before the test ends.
std::string Absolute(const std::string& path) {
  return (fs::current_path() / path).string();
}

// Keeps the "o " lines of an OBJ text in file order and cuts off those two characters, so "o
// chimney" gives "chimney". Order matters, as the callers compare whole lists.
std::vector<std::string> ObjectNames(const std::string& obj) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(obj)) {
    if (line.rfind("o ", 0) == 0) names.push_back(line.substr(2));
  }
  return names;
}

using ShpconvConvert = ShpconvTest;

// Three conversions of one model: plain, in the plugin layout, and from its compressed form. The
// plugin layout changes the OBJ text but not the MTL, and the compressed input must give the same
// bytes as the plain one.
TEST_F(ShpconvConvert, WritesExactlyTheImportedModelAsObjAndMtl) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  // Every missing bitmap of a file in one warning, on stderr; the result
  // line on stdout.
  const std::string missing =
      "shpconv: warning: 2 textures not found: " + (dir() / "wood.bmp").string() + ", " +
      (dir() / "metal.bmp").string();

  // Run without -q, so stdout holds the summary line. Neither bitmap was written to the folder,
  // hence "0 of 2 textures found" together with exit code 0: missing textures are a warning, not a
  // failure.
  const ProcessResult plain = Shpconv({"convert", "crate.shp", "-o", "crate.obj"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out,
            "crate.shp -> crate.obj: 2 meshes, 7 vertices, 3 triangles, 2 materials, 0 of 2 "
            "textures found\n");
  EXPECT_EQ(ReadText("crate.obj"), kCrateObj);
  EXPECT_EQ(ReadText("crate.mtl"), kCrateMtl);
  EXPECT_EQ(Lines(plain.err), std::vector<std::string>{missing});

  // Each further run gets a folder of its own. All three write a crate.obj and crate.mtl without
  // --force, so in one folder the second run would be refused because its outputs exist.
  fs::create_directory("plugin");
  const ProcessResult plugin =
      Shpconv({"convert", "crate.shp", "-o", "plugin/crate.obj", "-q", "--layout", "plugin"});
  EXPECT_EQ(plugin.exitCode, 0);
  EXPECT_EQ(ReadText("plugin/crate.obj"), kCratePluginObj);
  EXPECT_EQ(ReadText("plugin/crate.mtl"), kCrateMtl);

  fs::create_directory("packed");
  const ProcessResult packed =
      Shpconv({"convert", "crate-packed.shp", "-o", "packed/crate.obj", "-q"});
  EXPECT_EQ(packed.exitCode, 0);
  EXPECT_EQ(ReadText("packed/crate.obj"), kCrateObj);
  EXPECT_EQ(ReadText("packed/crate.mtl"), kCrateMtl);
  // The warning names the same paths as for the plain file: bitmaps are looked for beside the
  // input the user named, also when that input is compressed.
  EXPECT_EQ(Lines(packed.err), std::vector<std::string>{missing})
      << "-q leaves out the compressed-file notice";
  EXPECT_EQ(packed.out, "") << "-q leaves out the summary";
}

// Each input is tried with all three output formats, since the failure must look the same
// whichever writer would have followed: exit code 1, nothing on stdout, one exact line on stderr
// and no file left.
TEST_F(ShpconvConvert, FailedRunsExitOneWithOneLineAndWriteNothing) {
  // A face naming vertex 5 of an object with 3.
  testsupport::shpwriter::Object broken = testsupport::shpwriter::OneFaceObject("broken", "wood");
  broken.faces[0].vertex[2] = 5;
  WriteBytes("bad-faces.shp", BadFaceSizeShp());
  WriteBytes("bad-index.shp", testsupport::shpwriter::WriteModel({broken}));
  WriteBytes("garbage.shp", {'M', 'Z', 0, 0, 1, 2, 3, 4});
  WriteBytes("truncated.shp", TruncatedShp());
  WriteBytes("end-marker.shp", {0xFF, 0xFF, 0, 0, 0, 0});
  WriteBytes("end-marker-packed.shp", Packed({0xFF, 0xFF, 0, 0, 0, 0}));
  testsupport::shpwriter::Object tower;  // more corners than a mesh may hold
  tower.name = "tower";
  tower.textures = {"stone"};
  constexpr int kCorners = 8192;
  for (int i = 0; i < kCorners; ++i) tower.vertices.push_back({static_cast<float>(i), 0, 0});
  // Steps through the vertices three at a time so that each one is used by a face. The last round
  // has i = 8190 and takes 8190, 8191 and 8192 % 8192 = 0; without the remainder it would name a
  // vertex that is not there. That makes 2731 faces with 8193 corners.
  for (int i = 0; i < kCorners; i += 3) {
    testsupport::shpwriter::Face face;
    for (int c = 0; c < 3; ++c) face.vertex[c] = (i + c) % kCorners;
    tower.faces.push_back(face);
  }
  WriteBytes("too-many-vertices.shp", testsupport::shpwriter::WriteModel({tower}));
  const std::string refusal = expected::Line(expected::kLoadFailedCaption, expected::kNotShpText);
  // An input and the one line expected for it. Lines built with expected::Line are message boxes
  // shown as text; those starting with "shpconv: " are the program's own.
  const struct {
    const char* input;
    std::string line;
  } cases[] = {
      {"bad-faces.shp", expected::Line(expected::kErrorCaption, expected::kBadFaceBlockSizeText)},
      {"bad-index.shp", expected::Line(expected::kErrorCaption, expected::kBadObjectDataText)},
      // -q leaves out the compressed-file notice only, never a box like this.
      {"too-many-vertices.shp",
       expected::Line(expected::kTooManyVerticesCaption, expected::kTooManyVerticesText)},
      {"garbage.shp", refusal},
      {"truncated.shp", refusal},
      {"end-marker.shp", "shpconv: end-marker.shp: no chunks to import"},
      {"end-marker-packed.shp", "shpconv: end-marker-packed.shp: no chunks to import"},
      // Named before any import: the loader's box is for what the import meets.
      {"missing.shp", "shpconv: missing.shp: no such file or folder"},
  };
  for (const auto& c : cases) {
    for (const char* output : {"out.obj", "out.gltf", "out.glb"}) {
      const ProcessResult result = Shpconv({"convert", c.input, "-o", output, "-q"});
      EXPECT_EQ(result.exitCode, 1) << c.input << " " << output;
      EXPECT_EQ(result.out, "") << c.input;
      EXPECT_EQ(Lines(result.err), std::vector<std::string>{c.line}) << c.input << " " << output;
    }
    // Looks for the companions too (out.mtl, out.bin), as a run that failed late could leave one
    // of them without its main file.
    for (const char* file : {"out.obj", "out.mtl", "out.gltf", "out.bin", "out.glb"}) {
      EXPECT_FALSE(fs::exists(file)) << c.input << " left " << file;
    }
  }
}

// A line break or another control character in a file name is shown as an
// escape: each message stays one line.
TEST_F(ShpconvConvert, ControlCharactersInNamesAreShownEscaped) {
  WriteBytes("two\nlines.shp", {'n', 'o', 'p', 'e'});
  // The hex escape ends at the dot, which is no hex digit, so the name holds the single byte 7
  // followed by ".shp".
  WriteBytes("tab\tbell\x07.shp", {'n', 'o', 'p', 'e'});
  WriteBytes("crate.shp", CrateShp());
  const ProcessResult result =
      Shpconv({"convert", "two\nlines.shp", "tab\tbell\x07.shp", "crate.shp", "-d", "out", "-q"});
  EXPECT_EQ(result.exitCode, 1);
  // The third input converts, but -q does not silence its missing-texture warning. Warnings are
  // taken out so that the two failures can be checked by position.
  std::vector<std::string> lines = Lines(result.err);
  // crate.shp's textures are not there.
  lines.erase(std::remove_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.rfind("shpconv: warning: ", 0) == 0; }),
              lines.end());
  ASSERT_EQ(lines.size(), 2u) << result.err;
  EXPECT_EQ(lines[0].rfind("two\\nlines.shp: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("tab\\tbell\\x07.shp: ", 0), 0u) << lines[1];
  EXPECT_EQ(result.out, "shpconv: 2 of 3 files failed\n");
  // Neither a compressed file nor a convert run: unpack has to refuse this input with one line as
  // well, its name escaped in the same way.
  const ProcessResult unpack = Shpconv({"unpack", "two\nlines.shp", "out.shp"});
  EXPECT_EQ(Lines(unpack.err).size(), 1u) << unpack.err;
  EXPECT_NE(unpack.err.find("two\\nlines.shp"), std::string::npos) << unpack.err;
  // A path that is not there is named escaped too, by every command.
  for (const char* command : {"convert", "info", "unpack", "pack"}) {
    std::vector<std::string> arguments = {command, "gone\nname.shp"};
    // unpack and pack are given an output name besides the input. The std::string on one side
    // makes this a comparison of text; two const char pointers would be compared by address.
    if (command == std::string("unpack") || command == std::string("pack"))
      arguments.push_back("out.shp");
    const ProcessResult missing = Shpconv(arguments);
    EXPECT_EQ(missing.err, "shpconv: gone\\nname.shp: no such file or folder\n") << command;
  }
}

// Converts the cottage twice per layout, with and without --drop-debris, and expects the second
// file to lack exactly the debris object: 6 objects become 5 in the plugin layout, 4 become 3 in
// the objects layout.
TEST_F(ShpconvConvert, DropDebrisAnswersTheDebrisQuestion) {
  WriteCottage(dir());
  for (const char* layout : {"plugin", "objects"}) {
    SCOPED_TRACE(layout);
    // The outputs differ in name for each layout and answer, so no run meets a file of an earlier
    // one and --force is not needed.
    const std::string all = std::string(layout) + "-all.obj";
    const std::string kept = std::string(layout) + "-kept.obj";
    ASSERT_EQ(Shpconv({"convert", "cottage.shp", "-o", all, "-q", "--layout", layout}).exitCode, 0);
    ASSERT_EQ(
        Shpconv({"convert", "cottage.shp", "-o", kept, "-q", "--layout", layout, "--drop-debris"})
            .exitCode,
        0);
    const std::string allText = ReadText(all), keptText = ReadText(kept);
    const bool plugin = std::string(layout) == "plugin";
    EXPECT_EQ(ObjectNames(allText),
              plugin ? (std::vector<std::string>{"Object_0", "Object_1", "Object_2", "Object_3",
                                                 "Object_4", "Object_5"})
                     : (std::vector<std::string>{"cottage_walls", "cottage_roof", "chimney",
                                                 "chimney_dest"}));
    EXPECT_EQ(ObjectNames(keptText),
              plugin ? (std::vector<std::string>{"Object_0", "Object_1", "Object_2", "Object_3",
                                                 "Object_4"})
                     : (std::vector<std::string>{"cottage_walls", "cottage_roof", "chimney"}));
    // The debris object is the last one: the rest is the same, line for line.
    const std::string debris = plugin ? "o Object_5" : "o chimney_dest";
    // Both texts are compared from their first line break on. The first line names the .mtl, which
    // differs between the two outputs ("-all" and "-kept"). The full text is also cut where the
    // debris object begins.
    EXPECT_EQ(allText.substr(0, allText.find(debris)).substr(allText.find('\n')),
              keptText.substr(keptText.find('\n')));
  }
}

// The map_Kd lines of an MTL text, in order.
std::vector<std::string> TextureLines(const std::string& mtl) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(mtl)) {
    // 7 is the length of "map_Kd " with its space, so "map_Kd planks.bmp" gives "planks.bmp". The
    // rest of the line is kept whole, spaces included.
    if (line.rfind("map_Kd ", 0) == 0) lines.push_back(line.substr(7));
  }
  return lines;
}

// The input stays in models/ while the output moves beside it, above it and into another branch. A
// bitmap that was found is written as the path from the .mtl to it: from out/deeper that is two
// folders up, then models/STONE.BMP.
TEST_F(ShpconvConvert, MapKdIsTheBitmapFoundRelativeToTheMtl) {
  fs::create_directory("models");
  WriteCottage("models");
  fs::rename("models/stone.bmp", "models/STONE.BMP");  // found in another letter case
  fs::remove("models/planks.bmp");                     // not found: keeps its own name
  const struct {
    const char* input;
    const char* output;
    std::vector<std::string> textures;
  } cases[] = {
      {"models/cottage.shp", "models/beside.obj", {"STONE.BMP", "planks.bmp", "roof_tiles.bmp"}},
      {"models/cottage.shp",
       "above.obj",
       {"models/STONE.BMP", "planks.bmp", "models/roof_tiles.bmp"}},
      {"models/cottage.shp",
       "out/deeper/below.obj",
       {"../../models/STONE.BMP", "planks.bmp", "../../models/roof_tiles.bmp"}},
  };
  for (const auto& c : cases) {
    // Nothing here creates out/deeper, so the third case also needs convert to make the missing
    // folders of an output path.
    const ProcessResult result = Shpconv({"convert", c.input, "-o", c.output, "-q"});
    ASSERT_EQ(result.exitCode, 0) << c.output << ": " << result.err;
    // The warning gives the full path where the bitmap was expected, beside the input, so it is
    // the same for all three outputs.
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{"shpconv: warning: texture not found: " +
                                                          Absolute("models/planks.bmp")})
        << c.output;
    const fs::path mtl = fs::path(c.output).replace_extension(".mtl");
    const std::vector<std::string> textures = TextureLines(ReadText(mtl));
    EXPECT_EQ(textures, c.textures) << c.output;
    // Follows each name from the .mtl's own folder, as a reader of the file would, to show that it
    // leads to a real file. planks.bmp was removed and is left out. For above.obj the parent path
    // is empty, which means the working directory.
    for (const std::string& texture : textures) {
      if (texture != "planks.bmp") {
        EXPECT_TRUE(fs::is_regular_file(mtl.parent_path() / texture)) << mtl << ": " << texture;
      }
    }
  }
}

// The refused runs come first, with "keep" as the bytes that must survive. The forced runs at the
// end then replace these same files, which shows that the refusal depended on the option alone.
TEST_F(ShpconvConvert, ExistingOutputIsReplacedOnlyWithForce) {
  WriteCottage(dir());
  WriteBytes("cottage.glb", {'k', 'e', 'e', 'p'});
  // With neither -o nor -f the output is cottage.glb beside the input, the name taken by the file
  // just written.
  const ProcessResult refused = Shpconv({"convert", "cottage.shp"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(
      Lines(refused.err),
      std::vector<std::string>{"shpconv: cottage.glb already exists (use --force to replace it)"});
  EXPECT_EQ(ReadText("cottage.glb"), "keep");

  // The companion file of an OBJ counts as output too.
  WriteBytes("model.mtl", {'k', 'e', 'e', 'p'});
  const ProcessResult companion = Shpconv({"convert", "cottage.shp", "-o", "model.obj"});
  EXPECT_EQ(companion.exitCode, 1);
  EXPECT_EQ(
      Lines(companion.err),
      std::vector<std::string>{"shpconv: model.mtl already exists (use --force to replace it)"});
  // The clash is on model.mtl, yet model.obj must be absent too: the whole set is checked before
  // any part of it is put in place.
  EXPECT_FALSE(fs::exists("model.obj"));
  EXPECT_EQ(ReadText("model.mtl"), "keep");

  const ProcessResult forced = Shpconv({"convert", "cottage.shp", "--force", "-q"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // A binary glTF file starts with the four bytes "glTF", so this tells a new file from the old
  // "keep".
  EXPECT_EQ(ReadText("cottage.glb").substr(0, 4), "glTF");
  EXPECT_EQ(Shpconv({"convert", "cottage.shp", "-o", "model.obj", "--force", "-q"}).exitCode, 0);
  EXPECT_EQ(ReadText("model.mtl").substr(0, 7), "newmtl ");
}

// The files in `folder` with their bytes ("<directory>" for a directory).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // A map sorts by name, which makes two snapshots comparable although a directory is listed in no
  // fixed order. Subfolders are not entered, and a symbolic link is read through to its target.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] =
        entry.is_directory() ? "<directory>" : ReadText(entry.path());
  }
  return files;
}

// --force permits replacing older outputs, but not the file being read. The clash is provoked
// through the main output, through companions (.bin, .mtl, a texture PNG) and through hard and
// symbolic links to the input.
TEST_F(ShpconvConvert, ForceNeverReplacesAnInputThroughAnyFileOfTheSet) {
  WriteCottage(dir());
  const std::string cottage = ReadText("cottage.shp");
  // All four hold a valid model whatever their extension says, so each can be an input while
  // bearing a name that an output set would use: y.gltf brings y.bin, z.obj brings z.mtl, and
  // x.gltf brings x_stone.png.
  for (const char* copy : {"y.bin", "z.mtl", "x_stone.png", "h.shp"}) {
    WriteBytes(copy, std::vector<std::uint8_t>(cottage.begin(), cottage.end()));
  }
  fs::create_hard_link("h.shp", "h.bin");  // the input under another name
  fs::create_hard_link("h.shp", "hard.glb");
  fs::create_symlink("h.shp", "soft.glb");
  // The expected line names the input first, then the member of the set that would land on it. For
  // h.shp these are different names of one file, so comparing paths as text would miss the clash.
  const struct {
    const char* input;
    const char* output;
    std::string line;
  } cases[] = {
      {"y.bin", "y.gltf", "shpconv: y.bin: the output y.bin would replace the input"},
      {"z.mtl", "z.obj", "shpconv: z.mtl: the output z.mtl would replace the input"},
      {"h.shp", "h.gltf", "shpconv: h.shp: the output h.bin would replace the input"},
      {"h.shp", "hard.glb", "shpconv: h.shp: the output hard.glb would replace the input"},
      {"h.shp", "soft.glb", "shpconv: h.shp: the output soft.glb would replace the input"},
      {"x_stone.png", "x.gltf",
       "shpconv: x_stone.png: the output " + Absolute("x_stone.png") + " would replace the input"},
  };
  // Taken after the copies and links are made. Each case must leave the folder unchanged, so one
  // snapshot serves them all.
  const std::map<std::string, std::string> before = Snapshot(dir());
  for (const auto& c : cases) {
    const ProcessResult result = Shpconv({"convert", c.input, "-o", c.output, "--force", "-q"});
    EXPECT_EQ(result.exitCode, 1) << c.input;
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{c.line}) << c.input;
    EXPECT_EQ(Snapshot(dir()), before) << c.input << ": the folder changed";
  }

  // In a batch, an earlier file's set may not replace a later input either;
  // that input is converted as usual.
  WriteBytes("cottage_stone.png", std::vector<std::uint8_t>(cottage.begin(), cottage.end()));
  // cottage.gltf would bring cottage_stone.png, the second input. The first file is therefore
  // refused as a whole, and the second still gives cottage_stone.gltf.
  const ProcessResult batch = Shpconv(
      {"convert", "cottage.shp", "cottage_stone.png", "-d", ".", "-f", "gltf", "--force", "-q"});
  EXPECT_EQ(batch.exitCode, 1);
  EXPECT_EQ(
      Lines(batch.err),
      std::vector<std::string>{"shpconv: cottage.shp: the output " + Absolute("cottage_stone.png") +
                               " would replace the input cottage_stone.png"});
  EXPECT_EQ(Lines(batch.out).back(), "shpconv: 1 of 2 files failed");
  EXPECT_EQ(ReadText("cottage_stone.png"), cottage);
  EXPECT_FALSE(fs::exists("cottage.gltf"));
  EXPECT_TRUE(fs::exists("cottage_stone.gltf"));
}

// One row for ASetIsWrittenWholeOrNotAtAll: what is in the folder beforehand, what goes wrong
// during the run, and the single line expected on stderr.
struct WholeSetCase {
  // Also the name of the folder the case runs in, so it must be unique among the rows.
  const char* name;
  bool olderSet;              // a set of older bytes is there before
  const char* lostTemporary;  // the file whose move fails, if any
  const char* stonePng;       // what is at x_stone.png: "directory", "file" or nothing
  bool force;
  // Must contain one "@": the test looks it up and replaces it without checking that it was found.
  std::string line;  // the one line said, "@" standing for the folder
  // The file system's faults (see WithFileSystemFaults), if any.
  std::map<std::string, std::string> faults = {};
};

// Each row makes the writing of a five-file glTF set fail at another point: before any move, at
// the first file, at the last, or while older files are being replaced. The folder must afterwards
// hold the same names and bytes as before the run.
TEST_F(ShpconvConvert, ASetIsWrittenWholeOrNotAtAll) {
  const std::vector<WholeSetCase> cases = {
      {"blocked-png", false, nullptr, "directory", true,
       "shpconv: @/x_stone.png is not a regular file"},
      {"first-move", false, "x.gltf", nullptr, true,
       "shpconv: cannot write @/x.gltf: No such file or directory"},
      {"last-move", false, "x_roof_tiles.png", nullptr, true,
       "shpconv: cannot write @/x_roof_tiles.png: No such file or directory"},
      {"last-move-new", false, "x_roof_tiles.png", nullptr, false,
       "shpconv: cannot write @/x_roof_tiles.png: No such file or directory"},
      {"older-bin", true, "x.bin", nullptr, true,
       "shpconv: cannot write @/x.bin: No such file or directory"},
      {"older-last-png", true, "x_roof_tiles.png", nullptr, true,
       "shpconv: cannot write @/x_roof_tiles.png: No such file or directory"},
      // Without --force one PNG there already refuses the whole set.
      {"older-png", false, nullptr, "file", false,
       "shpconv: @/x_stone.png already exists (use --force to replace it)"},
      // Without hard links the older file is moved aside, and put back.
      {"older-bin-no-hard-links",
       true,
       "x.bin",
       nullptr,
       true,
       "shpconv: cannot write @/x.bin: No such file or directory",
       {{"SHP_FAULT_NO_HARD_LINKS", "1"}}},
      // An older file that cannot be kept under a second name is not replaced.
      {"older-cannot-be-kept",
       true,
       nullptr,
       nullptr,
       true,
       "shpconv: cannot write @/x.gltf: Operation not permitted",
       {{"SHP_FAULT_NO_HARD_LINKS", "1"}, {"SHP_FAULT_NO_RENAME_ASIDE", "1"}}},
      // A temporary whose close fails is removed with the others.
      {"close-fails",
       false,
       nullptr,
       nullptr,
       true,
       "shpconv: cannot write @/x.bin: Input/output error",
       {{"SHP_FAULT_CLOSE_FAILS", "x.bin"}}},
  };
  for (const WholeSetCase& c : cases) {
    const fs::path folder = dir() / c.name;
    fs::create_directory(folder);
    WriteCottage(folder);
    const std::string input = (folder / "cottage.shp").string();
    const std::string output = (folder / "x.gltf").string();
    if (c.olderSet) {
      // A real conversion makes the set, then its five files are overwritten with "old". An older
      // file that was put back can so be told from a newly written one.
      ASSERT_EQ(Shpconv({"convert", input, "-o", output, "-q"}).exitCode, 0) << c.name;
      for (const char* file :
           {"x.gltf", "x.bin", "x_stone.png", "x_planks.png", "x_roof_tiles.png"}) {
        WriteBytes(folder / file, {'o', 'l', 'd'});
      }
    }
    // stonePng may be null, and building a std::string from a null pointer is undefined, so null
    // becomes an empty text that matches neither kind.
    const std::string stonePng = c.stonePng ? c.stonePng : "";
    if (stonePng == "directory") fs::create_directory(folder / "x_stone.png");
    if (stonePng == "file") WriteBytes(folder / "x_stone.png", {'m', 'i', 'n', 'e'});
    // Has to come after the older set and the obstacle at x_stone.png are in place, as these must
    // survive the failed run too.
    const std::map<std::string, std::string> before = Snapshot(folder);

    std::vector<std::string> args = {"convert", input, "-o", output, "-q"};
    if (c.force) args.push_back("--force");
    std::map<std::string, std::string> environment;
    if (c.lostTemporary) environment["SHPCONV_TEST_LOSE_TEMPORARY"] = c.lostTemporary;
    // The row's faults join the lost temporary before the helper gets the map, since its result
    // replaces the map. The row without hard links relies on this: it needs both settings in one
    // run.
    if (!c.faults.empty()) {
      environment.insert(c.faults.begin(), c.faults.end());
      environment = WithFileSystemFaults(environment);
    }
    const ProcessResult result = Shpconv(args, environment);
    std::string line = c.line;
    line.replace(line.find('@'), 1, folder.string());
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{line}) << c.name;
    EXPECT_EQ(Snapshot(folder), before) << c.name << ": the folder is not as it was";

    if (c.olderSet) {
      // Replaced whole, the older files leave no second name behind.
      ASSERT_EQ(Shpconv({"convert", input, "-o", output, "-q", "--force"}).exitCode, 0);
      const std::map<std::string, std::string> after = Snapshot(folder);
      ASSERT_EQ(after.size(), before.size()) << c.name;
      for (const auto& [name, bytes] : before) {
        // Names starting with "x" are the output set; the cottage's own files beside them are the
        // input and are not expected to change.
        if (name.rfind("x", 0) == 0) {
          EXPECT_NE(after.at(name), bytes) << c.name << " " << name;
        }
      }
    }
  }
}

// New files get mode 0666 less the bits of the umask, as files made in the plain way do: 022 gives
// 0644, 027 gives 0640, 002 gives 0664 and 077 gives 0600. Companions and the output of unpack are
// held to the same rule.
TEST_F(ShpconvConvert, OutputsFollowTheUmask) {
  WriteCottage(dir());
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}, mode_t{077}}) {
    // The number is printed in decimal, so mask 022 gives the stem "m18". It serves to keep the
    // outputs of the four rounds apart.
    const std::string stem = "m" + std::to_string(mask);
    // A child process inherits the umask, so it is set here for the two runs. It is put back
    // before the ASSERT lines, which leave the test at once on failure and would otherwise pass
    // the mask on to later tests.
    const mode_t previous = umask(mask);
    const ProcessResult gltf = Shpconv({"convert", "cottage.shp", "-o", stem + ".gltf", "-q"});
    const ProcessResult unpacked = Shpconv({"unpack", "cottage-packed.shp", stem + ".shp"});
    umask(previous);
    ASSERT_EQ(gltf.exitCode, 0) << gltf.err;
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    for (const std::string& file :
         {stem + ".gltf", stem + ".bin", stem + "_stone.png", stem + ".shp"}) {
      EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0666 & ~mask)) << file;
    }
  }
}

// An output name of up to 255 bytes works, new or replaced: its temporary
// and its kept old file get names that fit beside it.
TEST_F(ShpconvConvert, OutputNamesUpToTheNameLimitWork) {
  WriteCottage(dir());
  const auto before = Snapshot(dir());
  for (std::size_t length : {225u, 240u, 255u}) {
    // ".glb" takes 4 of the bytes: for length 255 the stem is 251 letters, which leaves no room to
    // append anything to the name.
    const std::string output = std::string(length - 4, 'n') + ".glb";
    SCOPED_TRACE(length);
    const ProcessResult made = Shpconv({"convert", "cottage.shp", "-o", output, "-q"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const ProcessResult replaced =
        Shpconv({"convert", "cottage.shp", "-o", output, "-q", "--force"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(ReadText(output).substr(0, 4), "glTF");
    // With the output itself gone, the folder must equal the snapshot taken before the first run.
    fs::remove(output);
    EXPECT_EQ(Snapshot(dir()), before);  // no temporary or kept file left
  }
}

// A file replaced with --force keeps its permission bits: a read-only output
// stays read-only, a private one private; a new companion follows the umask.
TEST_F(ShpconvConvert, ReplacedFilesKeepTheirPermissions) {
  WriteCottage(dir());
  for (const fs::perms kept : {fs::perms(0444), fs::perms(0600), fs::perms(0640)}) {
    WriteBytes("model.obj", {'o', 'l', 'd'});
    fs::permissions("model.obj", kept);
    // Removed in each round so that the .mtl is new each time. One left from the round before
    // would be replaced, and would keep its bits instead of following the umask.
    fs::remove("model.mtl");
    const mode_t previous = umask(022);
    const ProcessResult forced = Shpconv({"convert", "cottage.shp", "-o", "model.obj", "--force"});
    umask(previous);
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadText("model.obj").substr(0, 7), "mtllib ");
    EXPECT_EQ(fs::status("model.obj").permissions(), kept);
    EXPECT_EQ(fs::status("model.mtl").permissions(), fs::perms(0644));
    // Makes the file writable again. After the 0444 round, WriteBytes could otherwise not open it
    // to write the next "old" for an ordinary user.
    fs::permissions("model.obj", fs::perms(0644));
  }
}

// A texture name comes from the model and may hold line breaks, folders or a drive. What reaches
// the .mtl is the last part of the path, with control characters turned into "_".
TEST_F(ShpconvConvert, TextureNamesNeverWriteMtlLinesOrLeadOutOfItsFolder) {
  testsupport::shpwriter::Object object;
  object.name = "sign";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // In the first case the text after the last slash is "passwd", a line break and "newmtl b",
  // which becomes "passwd_newmtl b.bmp". The last texture is written as two literals because
  // "\x7fb" would be read as one longer hex escape.
  const struct {
    std::string texture;
    std::string mapKd;  // what the .mtl names, none of them found
  } cases[] = {
      {"a\nmap_Kd /etc/passwd\nnewmtl b", "passwd_newmtl b.bmp"},
      {"../../../../etc/passwd", "passwd.bmp"},
      {"/etc/passwd", "passwd.bmp"},
      {"C:\\Windows\\win", "win.bmp"},
      {"D:drive", "drive.bmp"},
      {"..", "._.bmp"},
      {"a\x01\x7f"
       "b",
       "a__b.bmp"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    testsupport::shpwriter::Face face;
    // The slot is the index the texture is about to get, so this must run before the push_back
    // below. Face n then uses texture n, and the map_Kd lines can be expected in the order of the
    // cases.
    face.slot = static_cast<int>(object.textures.size());
    object.faces.push_back(face);
    object.textures.push_back(c.texture);
    expected.push_back(c.mapKd);
  }
  WriteBytes("sign.shp", testsupport::shpwriter::WriteModel({object}));
  const ProcessResult result = Shpconv({"convert", "sign.shp", "-o", "sign.obj", "-q"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string mtl = ReadText("sign.mtl");
  // Comparing the whole list catches an extra map_Kd line, which the keyword check below would
  // accept.
  EXPECT_EQ(TextureLines(mtl), expected);
  for (const std::string& line : Lines(mtl)) {
    const std::string keyword = line.substr(0, line.find(' '));
    EXPECT_TRUE(keyword == "newmtl" || keyword == "Ka" || keyword == "Kd" || keyword == "Ks" ||
                keyword == "d" || keyword == "map_Kd")
        << line;
  }
  for (const std::string& line : Lines(ReadText("sign.obj"))) {
    // Where char is signed, bytes from 0x80 up are negative. The test for c >= 0 keeps them from
    // being taken for control characters.
    for (const char c : line) EXPECT_FALSE(c >= 0 && c < ' ') << line;
  }
}

// With no -o, -d or -f the output takes the input's folder and stem with .glb. Run without -q, so
// both the compressed-file notice on stderr and the summary on stdout are expected.
TEST_F(ShpconvConvert, DefaultOutputIsBesideTheInputAsGlb) {
  fs::create_directory("mods");
  WriteCottage("mods");
  const ProcessResult result = Shpconv({"convert", "mods/cottage-packed.shp"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadText("mods/cottage-packed.glb").substr(0, 4), "glTF");
  EXPECT_EQ(Lines(result.err), std::vector<std::string>{expected::Line(expected::kCompressedCaption,
                                                                       expected::kCompressedText)});
  EXPECT_EQ(result.out,
            "mods/cottage-packed.shp -> mods/cottage-packed.glb: 6 meshes, 125 vertices, 64 "
            "triangles, 3 materials, 3 of 3 textures found\n");
}

TEST_F(ShpconvConvert, InputPathsLongerThanTheDialogAndLoaderBuffers) {
  // Adds folders of 60 letters until the path has at least 400 characters. Each part alone stays
  // well within the usual limit for one name; it is the whole path that is long.
  fs::path deep = dir();
  while (deep.string().size() < 400) deep /= std::string(60, 'd');
  fs::create_directories(deep);
  WriteCottage(deep);
  const std::string input = (deep / "cottage-packed.shp").string();
  ASSERT_GT(input.size(), 400u);

  const ProcessResult result = Shpconv({"convert", input, "-o", "long.obj", "-q"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // An empty stderr also means that the bitmaps beside the deep input were found, as a missing one
  // is reported even with -q.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ObjectNames(ReadText("long.obj")).size(), 4u);

  const ProcessResult info = Shpconv({"info", "--json", input});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out.rfind("{\"chunks\":[{\"kind\":1,", 0), 0u) << info.out;

  const std::string missing = (deep / "missing.shp").string();
  const ProcessResult absent = Shpconv({"convert", missing, "-o", "absent.obj"});
  EXPECT_EQ(absent.exitCode, 1);
  // The path must come back whole, which shows that it was not cut on its way into the message.
  EXPECT_EQ(absent.err, "shpconv: " + missing + ": no such file or folder\n");
}

// A file of the name zztemp in the working folder belongs to the user. It must keep its bytes when
// a compressed file is converted beside it and when it is the input itself.
TEST_F(ShpconvConvert, TheUsersZztempIsNeverTouched) {
  WriteCottage(dir());
  WriteBytes("zztemp", CrateShp());
  const std::string before = ReadText("zztemp");
  EXPECT_EQ(Shpconv({"convert", "cottage-packed.shp", "-o", "a.obj", "-q"}).exitCode, 0);
  EXPECT_EQ(Shpconv({"convert", "zztemp", "-o", "crate.obj", "-q"}).exitCode, 0);
  EXPECT_EQ(ReadText("crate.obj"), kCrateObj);
  EXPECT_EQ(ReadText("zztemp"), before);
}

TEST_F(ShpconvConvert, AnInterruptedLoadLeavesNoTemporaryDirectory) {
  // While this process holds a write lease on the input, the loader's open
  // of it waits (for the lease to be given up): shpconv is then inside its
  // private directory when the signal comes. (A named pipe is refused
  // before that.) The lease break's signal is ignored here.
  WriteBytes("waiting.shp", CrateShp());
  const auto previousHandler = std::signal(SIGIO, SIG_IGN);
  // A write lease is granted only while nobody else has the file open. O_CLOEXEC closes the
  // child's inherited copy of the descriptor at execve, leaving this process as the holder.
  const int leased = open("waiting.shp", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(leased, 0);
  ASSERT_EQ(fcntl(leased, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
  const fs::path tmp = dir() / "signal-tmp";
  fs::create_directory(tmp);
  const std::string tmpVariable = "TMPDIR=" + tmp.string();
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    char* argv[] = {const_cast<char*>(SHPCONV_PATH), const_cast<char*>("info"),
                    const_cast<char*>("waiting.shp"), nullptr};
    // TMPDIR is the whole environment of the child. It sends the private directory into the empty
    // folder made above, where its coming and going can be watched.
    char* envp[] = {const_cast<char*>(tmpVariable.c_str()), nullptr};
    execve(argv[0], argv, envp);
    // Reached only if execve fails. _exit ends the forked copy at once, so it does not carry on
    // running the test.
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // Wait until the private directory is there, then a little longer, for
  // the loader to be waiting in its open.
  while (fs::is_empty(tmp)) usleep(1000);
  usleep(100000);
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The program must end by the signal itself, not with an exit code of its own, so that a calling
  // shell can see it was interrupted. The cleanup therefore has to happen before that end.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_TRUE(fs::is_empty(tmp)) << "the private directory is still there";
  // The lease is held until the child has been waited for. Given up earlier, it would let the open
  // go through and the load might finish before the signal arrived.
  fcntl(leased, F_SETLEASE, F_UNLCK);
  close(leased);
  std::signal(SIGIO, previousHandler);
}

// Exit code 2 marks a command line that makes no sense, as opposed to 1 for a run that failed. The
// inputs named here exist, so the arguments alone cause the refusal.
TEST_F(ShpconvConvert, UsageErrorsExitTwoAndWriteNothing) {
  WriteCottage(dir());
  // The -j values 0 and 65 lie just outside the accepted range of 1 to 64.
  const std::vector<std::vector<std::string>> cases = {
      {"convert"},
      {"convert", "cottage.shp", "cottage-packed.shp", "-o", "both.glb"},
      {"convert", "cottage.shp", "-o", "cottage.fbx"},
      {"convert", "cottage.shp", "-o", "noextension"},
      {"convert", "cottage.shp", "-f", "fbx"},
      {"convert", "cottage.shp", "-o", "x.glb", "-d", "out"},
      {"convert", "cottage.shp", "-o", "x.glb", "-f", "obj"},
      {"convert", "cottage.shp", "--no-such-option"},
      {"convert", "cottage.shp", "-j", "0"},
      {"convert", "cottage.shp", "-j", "65"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = Shpconv(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args) << result.err;
    EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
  }
  // Covers the outputs named in the cases, the folder given to -d, and cottage.glb, which the
  // cases without -o would write by default if their bad option were ignored.
  for (const char* file :
       {"both.glb", "cottage.fbx", "noextension", "x.glb", "out", "cottage.glb"}) {
    EXPECT_FALSE(fs::exists(file)) << file;
  }
}

}  // namespace
}  // namespace tests
