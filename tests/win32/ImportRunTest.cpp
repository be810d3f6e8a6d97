// One import after another through the real Win32 dialogs: the open-file
// dialog answered by typing a path, and every message box read and answered
// on screen, with the model built in our zkModelLib.dll.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogAutomation.h"
#include "DirectoryWatch.h"
#include "Fixtures.h"
#include "HostSession.h"
#include "PlugInObject.h"
#include "WorkDirectory.h"
#include "testsupport/ExpectedBoxes.h"

namespace tests {
namespace {

namespace expected = testsupport::expected;

// The expected boxes are compared on text, caption, buttons and icon together, so a wrong icon or
// an extra button fails a test just as wrong wording does.
const ExpectedBox kDebrisQuestion{expected::kDebrisText, expected::kDebrisCaption, "Yes No",
                                  "none"};
const ExpectedBox kCompressedNotice{expected::kCompressedText, expected::kCompressedCaption, "OK",
                                    "none"};
const ExpectedBox kRefusal{expected::kNotShpText, expected::kLoadFailedCaption, "OK", "error"};
const ExpectedBox kBadFaceBlockSize{expected::kBadFaceBlockSizeText, expected::kErrorCaption, "OK",
                                    "error"};
const ExpectedBox kTooManyVertices{expected::kTooManyVerticesText,
                                   expected::kTooManyVerticesCaption, "OK", "none"};
const ExpectedBox kBadObjectData{expected::kBadObjectDataText, expected::kErrorCaption, "OK",
                                 "error"};

ExpectedBox OpenError(const std::string& path) {
  return {expected::OpenErrorText(path), expected::kLoadFailedCaption, "OK", "error"};
}

// One material line as TestModel::Describe prints it. The texture is the name plus ".bmp", so
// "hull" expects "hull.bmp", and all twelve colour values are 1.
std::string Material(const std::string& name) {
  return "material \"" + name + "\" texture \"" + name +
         ".bmp\" colours 1 1 1 1 / 1 1 1 1 / 1 1 1 1\n";
}

// One mesh line of the same description. `number` is the mesh's place within its import, while
// `material` is an index into the whole model; the two part ways once a model is imported into
// twice.
std::string Mesh(int number, int material, int vertices, int triangles) {
  return "mesh \"Object " + std::to_string(number) + "\" material " + std::to_string(material) +
         " vertices " + std::to_string(vertices) + " triangles " + std::to_string(triangles) + "\n";
}

// Two triangles have six corners, but the hull's quad shares two of them with equal texture
// coordinates, so four vertices are expected.
const std::string kHullMesh = Mesh(0, 0, 4, 2);
const std::string kDebrisMesh = Mesh(1, 1, 3, 1);

// Every open-file dialog the plug-in shows: its own, no owner, the two
// file types with the first in force, no read-only box.
void ExpectTheImportDialog(const DialogEvent& event) {
  EXPECT_EQ(event.caption, kOpenDialogTitle);
  EXPECT_FALSE(event.hasOwner);
  EXPECT_EQ(event.fileTypes, (std::vector<std::string>{"SHP Files (*.shp)", "All Files (*.*)"}));
  EXPECT_EQ(event.selectedFileType, 0);
  EXPECT_FALSE(event.readOnlyBoxShown);
}

// What one run leaves behind: the plug-in's return value, the message boxes in order, and the full
// event list, which also holds the open-file dialogs.
struct Outcome {
  int result = 0;
  std::vector<ExpectedBox> boxes;
  std::vector<DialogEvent> events;
};

// One Run with the dialogs answered from `script`. Every dialog must be the
// import's own, and every box of the plug-in must have no owner window
// (only the dialog's own boxes sit over the dialog).
Outcome RunScripted(PlugInObject& plugIn, zkModel model, DialogScript script) {
  Outcome outcome;
  {
    // The automation must exist before Run, which blocks while a dialog is up, and must be created
    // on the thread that calls Run, because it looks for that thread's windows. Leaving the block
    // stops and joins the worker, so nothing touches the script's callback or its captured data
    // after RunScripted returns.
    DialogAutomation automation(std::move(script));
    outcome.result = plugIn.Run(model);
    outcome.boxes = automation.Boxes();
    outcome.events = automation.Events();
  }
  for (const DialogEvent& event : outcome.events) {
    if (event.kind == DialogEvent::Kind::OpenFileDialog) {
      ExpectTheImportDialog(event);
    } else if (event.ownerCaption != kOpenDialogTitle) {
      EXPECT_FALSE(event.hasOwner) << "box \"" << event.text << "\" has an owner window";
    }
  }
  return outcome;
}

// Answers the first open-file dialog with `path` and the boxes with `buttons` in order. If the
// buttons run out, a box gets No where it has one, else OK, so an empty list still gets through a
// run.
DialogScript Choose(const std::string& path, std::deque<int> buttons = {}) {
  DialogScript script;
  script.files.push_back(path);
  script.buttons = std::move(buttons);
  return script;
}

// Binary mode keeps line ends as they are, so the result can be compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImportRun, CancelReturns0AndTouchesNothing) {
  WorkDirectory dir("cancel");
  ASSERT_TRUE(dir.ok());
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  DialogScript script;
  // An empty entry presses Cancel on the dialog.
  script.files.push_back(std::nullopt);
  const Outcome outcome = RunScripted(plugIn, model.handle(), script);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.events.size(), 1u);
  EXPECT_EQ(outcome.boxes, std::vector<ExpectedBox>{});
  // Zero calls is stricter than an empty description: it also rules out calls that would leave the
  // model unchanged.
  EXPECT_EQ(model.CallCount(), 0);
}

TEST(ImportRun, NullModelReturnsMinus1WithoutDialogOrBox) {
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  // Even with an empty script a dialog would be answered and recorded, so an unwanted one shows up
  // as an event rather than hanging the test.
  const Outcome outcome = RunScripted(plugIn, nullptr, {});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.events.size(), 0u);
}

TEST(ImportRun, PlainFileAnsweredYesOrNoAboutDebris) {
  struct Case {
    const char* name;
    int answer;
    std::string model;
  };
  // Yes leaves the debris mesh out, No keeps it. Both answers expect the "scorch" material,
  // although after Yes no mesh uses it.
  const Case cases[] = {
      {"plain-yes", IDYES, Material("hull") + Material("scorch") + kHullMesh},
      {"plain-no", IDNO, Material("hull") + Material("scorch") + kHullMesh + kDebrisMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDirectory dir(c.name);
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("model.shp");
    ASSERT_TRUE(WriteFileBytes(path, PlainFile(HullAndDebris())));
    PlugInObject plugIn;
    ASSERT_TRUE(plugIn.ok());
    TestModel model;
    const Outcome outcome = RunScripted(plugIn, model.handle(), Choose(path, {c.answer}));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.boxes, std::vector<ExpectedBox>{kDebrisQuestion});
    EXPECT_EQ(model.Describe(), c.model);
  }
}

// What the automation saw of "zztemp" while the boxes were up.
struct TempFileWatch {
  std::string directory;  // the current directory when the notice showed
  // The defaults are the values the test rejects: both "existed" flags start true and `armed`
  // starts false. If the callback never sees its box, the checks fail instead of passing on
  // untouched data.
  bool existedAtNotice = true;
  bool armed = false;
  std::vector<std::string> changesBeforeQuestion;
  bool existedAtQuestion = true;
  std::unique_ptr<DirectoryWatch> watch;
};

// Arms a watch on the current directory when the notice shows (before the
// unpack) and reads it when the debris question shows (after the load).
DialogScript WatchTempFile(DialogScript script, TempFileWatch& seen) {
  // `seen` is captured by reference and must outlive the run. The callback writes it on the
  // automation thread; the test reads it after RunScripted has joined that thread, so no lock is
  // needed.
  script.onWindow = [&seen](const DialogEvent& event) {
    const std::string temp = event.currentDirectory + "\\zztemp";
    // The callback runs before the box is answered, so the plug-in is still waiting in it. That
    // makes the existence check and the start of the watch come before anything that follows the
    // notice.
    if (event.text == kCompressedNotice.text) {
      seen.directory = event.currentDirectory;
      seen.existedAtNotice = FileExists(temp);
      seen.watch = std::make_unique<DirectoryWatch>(event.currentDirectory);
      seen.armed = seen.watch->armed();
    } else if (event.text == kDebrisQuestion.text && seen.watch) {
      // Waits up to two seconds for the first change, as notifications may arrive a little after
      // the file operations themselves.
      seen.changesBeforeQuestion = seen.watch->Collect(2000);
      seen.existedAtQuestion = FileExists(temp);
    }
  };
  return script;
}

TEST(ImportRun, CompressedFileIsAnnouncedUnpackedIntoZztempAndImported) {
  WorkDirectory dir("compressed");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("packed.shp");
  ASSERT_TRUE(WriteFileBytes(path, Compressed(PlainFile(HullAndDebris()))));
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  TempFileWatch seen;
  // OK answers the compression notice and No the debris question, so both meshes are expected,
  // just as for the plain file answered No.
  const Outcome outcome =
      RunScripted(plugIn, model.handle(), WatchTempFile(Choose(path, {IDOK, IDNO}), seen));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.boxes, (std::vector<ExpectedBox>{kCompressedNotice, kDebrisQuestion}));
  EXPECT_EQ(model.Describe(), Material("hull") + Material("scorch") + kHullMesh + kDebrisMesh);

  // The automation browses into the file's folder, which makes it current.
  EXPECT_EQ(lstrcmpiA(seen.directory.c_str(), dir.path().c_str()), 0) << seen.directory;
  EXPECT_FALSE(seen.existedAtNotice);
  // An unarmed watch returns an empty list, so this stops the test here rather than letting the
  // next check blame the plug-in for missing changes.
  ASSERT_TRUE(seen.armed);
  // The watch asks for file-name changes, so writing the contents adds no entry: one creation and
  // one deletion are the entire list.
  EXPECT_EQ(seen.changesBeforeQuestion,
            (std::vector<std::string>{"added zztemp", "removed zztemp"}));
  EXPECT_FALSE(seen.existedAtQuestion);
  EXPECT_FALSE(FileExists(seen.directory + "\\zztemp"));
  EXPECT_FALSE(FileExists(dir.File("zztemp")));
}

TEST(ImportRun, CompressedFileThatDecodesToNeitherLeavesZztempInTheCurrentDirectory) {
  WorkDirectory dir("compressed-neither");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("packed.shp");
  ASSERT_TRUE(WriteFileBytes(path, Compressed(NeitherPlainNorCompressed())));
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  TempFileWatch seen;
  // Both boxes have just an OK button. The debris question never comes up here, so the watch is
  // started but not read, and the test relies on the directory noted at the notice.
  const Outcome outcome =
      RunScripted(plugIn, model.handle(), WatchTempFile(Choose(path, {IDOK, IDOK}), seen));
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.boxes, (std::vector<ExpectedBox>{kCompressedNotice, kRefusal}));
  EXPECT_EQ(model.CallCount(), 0);
  EXPECT_EQ(lstrcmpiA(seen.directory.c_str(), dir.path().c_str()), 0) << seen.directory;
  const Bytes decoded = NeitherPlainNorCompressed();
  // The file left behind must hold exactly the decoded bytes, which shows that unpacking succeeded
  // and that the refusal came from the content.
  EXPECT_EQ(ReadAll(seen.directory + "\\zztemp"), std::string(decoded.begin(), decoded.end()));
}

TEST(ImportRun, FileThatIsNeitherPlainNorCompressedIsRefused) {
  WorkDirectory dir("neither");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("text.shp");
  ASSERT_TRUE(WriteFileBytes(path, NeitherPlainNorCompressed()));
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  const Outcome outcome = RunScripted(plugIn, model.handle(), Choose(path));
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.boxes, std::vector<ExpectedBox>{kRefusal});
  EXPECT_EQ(model.CallCount(), 0);
  // With no compression there is nothing to unpack, so no temporary file may appear beside the
  // input.
  EXPECT_FALSE(FileExists(dir.File("zztemp")));
}

// The dialog only lets existing files through; a file that another process
// holds open without sharing exists, yet cannot be opened for reading.
TEST(ImportRun, FileThatCannotBeOpenedIsNamedInTheOpenError) {
  WorkDirectory dir("cannot-open");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("locked.shp");
  ASSERT_TRUE(WriteFileBytes(path, PlainFile(HullAndDebris())));
  // Share mode 0 makes later attempts to open the file fail while this handle is open, even from
  // this same process. The handle therefore has to stay open until the run is over.
  HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  const Outcome outcome = RunScripted(plugIn, model.handle(), Choose(path));
  CloseHandle(lock);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.boxes, std::vector<ExpectedBox>{OpenError(path)});
  EXPECT_EQ(model.CallCount(), 0);
}

TEST(ImportRun, TheDialogItselfTurnsAwayAFileThatDoesNotExist) {
  WorkDirectory dir("missing");
  ASSERT_TRUE(dir.ok());
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  TestModel model;
  DialogScript script;
  // The first dialog answer names a file that is not there, the second cancels. No buttons are
  // scripted, so the dialog's own box gets the default answer. The 0 below is the result of the
  // cancel.
  script.files = {dir.File("missing.shp"), std::nullopt};
  const Outcome outcome = RunScripted(plugIn, model.handle(), std::move(script));
  EXPECT_EQ(outcome.result, 0);
  // The dialog's own box, over the dialog, then the dialog again.
  ASSERT_EQ(outcome.events.size(), 3u);
  EXPECT_EQ(outcome.events[0].kind, DialogEvent::Kind::OpenFileDialog);
  EXPECT_EQ(outcome.events[1].kind, DialogEvent::Kind::MessageBox);
  EXPECT_EQ(outcome.events[1].ownerCaption, kOpenDialogTitle);
  EXPECT_EQ(outcome.events[2].kind, DialogEvent::Kind::OpenFileDialog);
  EXPECT_EQ(model.CallCount(), 0);
}

// Each failure of the mesh pass in the third object: its box after the
// debris question, -1, and what was built before it stays.
TEST(ImportRun, MeshPassFailuresShowTheirBoxAndKeepWhatWasBuilt) {
  struct Case {
    const char* name;
    Bytes file;
    ExpectedBox box;
    // The texture of the failing third object, whose material is expected in the model even though
    // its mesh is not.
    const char* lastTexture;
  };
  const Case cases[] = {
      {"bad-face-block-size", BadFaceBlockSizeFile(), kBadFaceBlockSize, "odd_paint"},
      {"too-many-vertices", TooManyVerticesFile(), kTooManyVertices, "big_paint"},
      {"bad-object-data", BadObjectDataFile(), kBadObjectData, "broken_paint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDirectory dir(c.name);
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("damaged.shp");
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    PlugInObject plugIn;
    ASSERT_TRUE(plugIn.ok());
    TestModel model;
    // No keeps the debris, so two meshes are finished before the third object fails; OK then
    // closes the failure box.
    const Outcome outcome = RunScripted(plugIn, model.handle(), Choose(path, {IDNO, IDOK}));
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.boxes, (std::vector<ExpectedBox>{kDebrisQuestion, c.box}));
    // Three materials but two meshes: the failing object contributes its material and no mesh, and
    // nothing already built is taken back.
    EXPECT_EQ(model.Describe(), Material("hull") + Material("scorch") + Material(c.lastTexture) +
                                    kHullMesh + kDebrisMesh);
  }
}

TEST(ImportRun, TwoRunsInARowOnOneObjectStartAfresh) {
  WorkDirectory dir("two-runs");
  ASSERT_TRUE(dir.ok());
  const std::string first = dir.File("first.shp");
  const std::string second = dir.File("second.shp");
  ASSERT_TRUE(WriteFileBytes(first, PlainFile(TrianglesTextured({"red", "green"}))));
  ASSERT_TRUE(WriteFileBytes(second, PlainFile(TrianglesTextured({"blue"}))));
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  // Both runs share one plug-in object and one model, so state left over from the first run would
  // show in the second.
  TestModel model;
  const Outcome one = RunScripted(plugIn, model.handle(), Choose(first, {IDNO}));
  // The debris question is expected although neither file has an object like "hulldest". Yes
  // therefore removes nothing, and the blue mesh still appears below.
  const Outcome two = RunScripted(plugIn, model.handle(), Choose(second, {IDYES}));
  EXPECT_EQ(one.result, 0);
  EXPECT_EQ(two.result, 0);
  EXPECT_EQ(one.boxes, std::vector<ExpectedBox>{kDebrisQuestion});
  EXPECT_EQ(two.boxes, std::vector<ExpectedBox>{kDebrisQuestion});
  // The second run makes materials for its own names only and numbers its
  // meshes from 0 again.
  EXPECT_EQ(model.Describe(), Material("red") + Material("green") + Material("blue") +
                                  Mesh(0, 0, 3, 1) + Mesh(1, 1, 3, 1) + Mesh(0, 2, 3, 1));
}

}  // namespace
}  // namespace tests
