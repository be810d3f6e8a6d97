// The look-up on a file system where names that differ in letter case are
// different files (the tests make such pairs).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "fileimport/BitmapLookup.h"
#include "testsupport/BmpWriter.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedWorkDir;
using testsupport::WriteFileBytes;

TEST(BitmapFolder, ExactNameFirstThenAnotherLetterCase) {
  ScopedWorkDir work;
  WriteFileBytes("Stone.BMP", {1});
  WriteFileBytes("stone.bmp", {2});
  WriteFileBytes("ROOF.bmp", {3});
  WriteFileBytes("roof.BMP", {4});
  fs::create_directory("planks.bmp");  // a directory is no texture

  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("stone.bmp"), work.path() / "stone.bmp");
  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("STONE.bmp").filename(), "Stone.BMP");
  // Several other-case names: the first in byte order, whatever the listing order.
  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("Roof.bmp").filename(), "ROOF.bmp");
  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("planks.bmp"), fs::path());
  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("missing.bmp"), fs::path());
  EXPECT_EQ(fileimport::BitmapFolder(work.path() / "no such dir").Find("stone.bmp"), fs::path());
}

TEST(BitmapFolder, NamesThatLeadOutOfTheDirectoryAreNotLookedUp) {
  ScopedWorkDir work;
  fs::create_directory("models");
  fs::create_directory("models/sub");
  WriteFileBytes("outside.bmp", {1});
  WriteFileBytes("models/sub/inner.bmp", {1});
  for (const char* name :
       {"../outside.bmp", "..\\outside.bmp", "sub/inner.bmp", "sub\\inner.bmp", "..", ".", ""}) {
    EXPECT_EQ(fileimport::BitmapFolder(work.path() / "models").Find(name), fs::path()) << name;
  }
}

// SHP names are Latin-1; on a UTF-8 system a copied bitmap has the UTF-8
// form of that name. The name's own bytes win when both are there.
TEST(BitmapFolder, Latin1NamesAreAlsoFoundByTheirUtf8Form) {
  ScopedWorkDir work;
  WriteFileBytes("t\xC3\xBCr.bmp", {1});  // "tür.bmp" in UTF-8
  WriteFileBytes(
      "BR\xC3\x9C"
      "CKE.BMP",
      {2});                                      // "BRÜCKE.BMP" in UTF-8
  WriteFileBytes("\xE9t\xE9.bmp", {3});          // "été.bmp" in Latin-1
  WriteFileBytes("\xC3\xA9t\xC3\xA9.bmp", {4});  // and in UTF-8
  WriteFileBytes("Gr\xC3\xBCn.bmp", {5});        // "Grün.bmp" in UTF-8
  WriteFileBytes("gr\xFCn.BMP", {6});            // "grün.BMP" in Latin-1
  const fileimport::BitmapFolder folder(work.path());
  const struct {
    const char* name;
    const char* found;  // "" for none
  } cases[] = {
      {"t\xFCr.bmp", "t\xC3\xBCr.bmp"},
      {"T\xFCR.bmp", "t\xC3\xBCr.bmp"},
      {"Br\xDC"
       "cke.bmp",
       "BR\xC3\x9C"
       "CKE.BMP"},
      {"\xE9t\xE9.bmp", "\xE9t\xE9.bmp"},
      {"\xC3\xA9t\xC3\xA9.bmp", "\xC3\xA9t\xC3\xA9.bmp"},
      // An exact UTF-8 form before another case of the bytes themselves.
      {"Gr\xFCn.bmp", "Gr\xC3\xBCn.bmp"},
      // Another case of the bytes before another case of the UTF-8 form.
      {"GR\xFCN.bmp", "gr\xFCn.BMP"},
      // Only ASCII letters change case: "\xDC" is no other case of "\xFC".
      {"t\xDCr.bmp", ""},
      {"t\xC3\xBCr.bmp.bmp", ""},
  };
  for (const auto& c : cases) {
    const fs::path found = folder.Find(c.name);
    EXPECT_EQ(found.empty() ? std::string() : found.filename().string(), c.found) << c.name;
    EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find(c.name), found) << c.name;
  }
}

// Found or not, a name costs a hash look-up in the listing made once:
// files added after it are not seen, and a folder that cannot be listed
// finds exact names only.
TEST(BitmapFolder, TheFolderIsListedOnceForEveryName) {
  ScopedWorkDir work;
  WriteFileBytes("Early.BMP", {1});
  const fileimport::BitmapFolder folder(work.path());
  WriteFileBytes("LATE.bmp", {2});
  EXPECT_EQ(folder.Find("early.bmp").filename(), "Early.BMP");
  EXPECT_EQ(folder.Find("late.bmp"), fs::path());
  EXPECT_EQ(fileimport::BitmapFolder(work.path()).Find("late.bmp").filename(), "LATE.bmp");

  const fileimport::BitmapFolder missing(work.path() / "gone");
  EXPECT_EQ(missing.Find("early.bmp"), fs::path());
}

// A folder that can be entered but not listed (here: no descriptor is left
// to open it with, which a look-up by name does not need): the exact name
// alone is found, and a name that is no plain file name is still refused.
TEST(BitmapFolder, AFolderThatCannotBeListedFindsExactPlainNamesOnly) {
  ScopedWorkDir work;
  fs::create_directory("models");
  WriteFileBytes("models/Stone.bmp", {1});
  WriteFileBytes("models/back\\slash.bmp", {2});
  WriteFileBytes("outside.bmp", {3});
  const std::string withNul("Stone.bmp\0.tga", 14);
  const char* const names[] = {"Stone.bmp", "stone.bmp", "../outside.bmp", "back\\slash.bmp",
                               withNul.c_str()};
  fs::path found[5];
  {
    // Every new descriptor refused, for the time of the look-ups only.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit none = before;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const fileimport::BitmapFolder folder(work.path() / "models");
    for (std::size_t i = 0; i < 5; ++i) found[i] = folder.Find(i == 4 ? withNul : names[i]);
    setrlimit(RLIMIT_NOFILE, &before);
  }
  EXPECT_EQ(found[0], work.path() / "models" / "Stone.bmp");
  EXPECT_EQ(found[1], fs::path()) << "another case needs the listing";
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(found[i], fs::path()) << found[i];
  // Listed, the folder has the other case too.
  EXPECT_EQ(fileimport::BitmapFolder(work.path() / "models").Find("stone.bmp").filename(),
            "Stone.bmp");
}

}  // namespace
