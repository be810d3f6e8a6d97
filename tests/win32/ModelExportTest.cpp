// Imports each comparison fixture through the DLL and writes the model it
// built as OBJ/MTL, for CompareWithNative.cmake to set beside what native
// shpconv makes of the same file:
//   export/<case>.shp, export/dll/<case>.obj + .mtl, export/cases.txt
// (one "<case> keep|drop" line each, the debris answer).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CottageModel.h"
#include "DialogAutomation.h"
#include "Fixtures.h"
#include "HostSession.h"
#include "PlugInObject.h"
#include "WorkDirectory.h"

namespace tests {
namespace {

// Two corners whose positions differ by one unit in the last place, so far
// below the object's origin that the sums round to the same float. Summed
// in single precision they weld; kept wider (x87), they would not.
testsupport::shpwriter::Object RoundingToOneCorner() {
  testsupport::shpwriter::Object object;
  object.name = "rounding";
  object.origin[0] = 1024.0f;
  const float x = 0.5f;
  const float nextX = std::nextafter(x, 1.0f);
  object.vertices = {{x, 0, 0}, {0, 1, 0}, {1, 1, 0}, {nextX, 0, 0}};
  testsupport::shpwriter::Face first;
  first.vertex[0] = 0;
  first.vertex[1] = 1;
  first.vertex[2] = 2;
  first.u[2] = 1;
  first.v[1] = first.v[2] = 1;
  testsupport::shpwriter::Face second = first;
  second.vertex[0] = 3;
  object.faces = {first, second};
  object.textures = {"rounding"};
  return object;
}

struct Case {
  std::string name;
  Bytes file;
  bool dropDebris;
  bool compressed;
};

std::vector<Case> Cases() {
  const Bytes hull = PlainFile(HullAndDebris());
  const Bytes cottage = testsupport::shpwriter::WriteModel(examples::CottageObjects());
  return {
      {"hull-keep-debris", hull, false, false},
      {"hull-drop-debris", hull, true, false},
      {"cottage-keep-debris", cottage, false, false},
      {"cottage-drop-debris", cottage, true, false},
      {"cottage-packed", Compressed(cottage), false, true},
      {"rounding", PlainFile({RoundingToOneCorner()}), false, false},
  };
}

TEST(ModelExport, WritesWhatTheDllBuildsFromEachComparisonFile) {
  WorkDirectory dir("export");
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(CreateDirectoryA(dir.File("dll").c_str(), nullptr));
  std::ofstream list(dir.File("cases.txt"), std::ios::binary);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name + ".shp");
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    PlugInObject plugIn;
    ASSERT_TRUE(plugIn.ok());
    TestModel model(false);
    DialogScript script;
    script.files.push_back(path);
    if (c.compressed) script.buttons.push_back(IDOK);
    script.buttons.push_back(c.dropDebris ? IDYES : IDNO);
    int result;
    {
      DialogAutomation automation(std::move(script));
      result = plugIn.Run(model.handle());
    }
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(model.WriteObj(dir.File("dll\\" + c.name + ".obj"),
                               dir.File("dll\\" + c.name + ".mtl"), c.name + ".mtl"));
    list << c.name << (c.dropDebris ? " drop\n" : " keep\n");
    if (c.name == "rounding") {
      EXPECT_EQ(model.Describe().substr(model.Describe().find("mesh")),
                "mesh \"Object 0\" material 0 vertices 3 triangles 2\n");
    }
  }
}

}  // namespace
}  // namespace tests
