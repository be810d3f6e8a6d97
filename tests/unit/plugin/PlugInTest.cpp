// The plug-in object as the host drives it: factory, kind, title, an
// import through Run, and deletion through the interface.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hoststandin/Model.h"
#include "plugin/CreatePlugIn.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/ScopedWorkDir.h"
#include "testsupport/ShpWriter.h"

namespace {

// The caller owns the object and deletes it through the PlugIn interface. The factory may yield
// null, so the tests check the pointer before or while using it.
std::unique_ptr<PlugIn> Create() {
  return std::unique_ptr<PlugIn>(CreatePlugIn());
}

TEST(PlugIn, ReportsKind1AndItsTitleAtTheSameAddressBeforeAndAfterRuns) {
  std::unique_ptr<PlugIn> plugIn = Create();
  ASSERT_NE(plugIn, nullptr);
  // The pointer is kept to be compared after the runs: EXPECT_EQ on two char pointers compares
  // addresses, EXPECT_STREQ the text.
  const char* title = plugIn->Title();
  EXPECT_STREQ(title, "Quivermoth SHP...");
  EXPECT_EQ(std::strlen(title), 17u);
  EXPECT_EQ(plugIn->Kind(), 1);

  testsupport::PromptRecorder prompts;  // cancels every dialog
  model::Model host;
  EXPECT_EQ(plugIn->Run(model::ToHandle(host)), 0);
  EXPECT_EQ(plugIn->Run(nullptr), -1);
  EXPECT_EQ(plugIn->Run(model::ToHandle(host)), 0);
  // Three runs but two dialogs: the run with a null model returns -1 before it asks for a file,
  // while a cancelled dialog counts as success, 0.
  EXPECT_EQ(prompts.dialogs.size(), 2u);
  EXPECT_EQ(plugIn->Kind(), 1);
  EXPECT_EQ(plugIn->Title(), title);
  EXPECT_STREQ(plugIn->Title(), "Quivermoth SHP...");
}

TEST(PlugIn, TwoObjectsHaveTitlesOfTheirOwn) {
  std::unique_ptr<PlugIn> first = Create();
  std::unique_ptr<PlugIn> second = Create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Compares addresses while both objects live; the texts are equal, so a title buffer shared
  // between objects would fail here.
  EXPECT_NE(first->Title(), second->Title());
  EXPECT_STREQ(second->Title(), "Quivermoth SHP...");
}

TEST(PlugIn, RunImportsIntoTheHostModel) {
  testsupport::ScopedWorkDir dir;
  const testsupport::shpwriter::Object object =
      testsupport::shpwriter::OneFaceObject("box", "paint");
  const std::string path = (dir.path() / "box.shp").string();
  testsupport::WriteFileBytes(path, testsupport::shpwriter::WriteModel({object}));
  testsupport::PromptRecorder prompts;
  // With a path queued, the recorder answers the file dialog with it instead of cancelling.
  prompts.chosenFiles.push_back(path);

  std::unique_ptr<PlugIn> plugIn = Create();
  model::Model host;
  EXPECT_EQ(plugIn->Run(model::ToHandle(host)), 0);
  ASSERT_EQ(host.meshes.size(), 1u);
  // The mesh is named by its number, not after the file's object name "box".
  EXPECT_EQ(host.meshes[0].name, "Object 0");
  EXPECT_EQ(host.materials.size(), 1u);
}

TEST(PlugIn, FactoryYieldsNullWhenItsMemoryCannotBeHad) {
  PlugIn* plugIn;
  {
    // Covers the factory call alone, so that the checks after the block can allocate again.
    testsupport::ScopedAllocationFailure failing;
    plugIn = CreatePlugIn();
  }
  EXPECT_EQ(plugIn, nullptr);
  // Does nothing for the expected null, and frees the object if the factory did return one.
  delete plugIn;
}

}  // namespace
