// JSON trees let go while no memory can be had: released first, they need
// none (nlohmann's own destructor would allocate, and end the process when
// it cannot).
#include <gtest/gtest.h>

#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "testsupport/AllocationFailure.h"
#include "writers/JsonRelease.h"

namespace {

// Arrays of objects of arrays, as a glTF's accessors are.
template <typename Json>
Json LargeTree() {
  Json tree = Json::array();
  for (int i = 0; i < 2000; ++i) {
    Json item = Json::object();
    item["count"] = i;
    item["min"] = Json::array({0.5, 1.5, 2.5});
    item["name"] = "accessor number " + std::to_string(i);
    tree.push_back(std::move(item));
  }
  Json root = Json::object();
  root["accessors"] = std::move(tree);
  root["asset"] = Json::object({{"version", "2.0"}});
  return root;
}

template <typename Json>
void UnwindWithNoMemory() {
  bool thrown = false;
  {
    // Failing still while the tree goes, and until the handler.
    std::optional<testsupport::ScopedAllocationFailure> failing;
    try {
      Json tree = LargeTree<Json>();
      const writers::JsonReleaser released(tree);
      failing.emplace();
      tree["accessors"].push_back(Json::array({1, 2, 3}));  // needs memory: throws
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
  }
  EXPECT_TRUE(thrown);
}

TEST(JsonRelease, TreesGoWithoutMemoryWhileAnExceptionUnwinds) {
  UnwindWithNoMemory<nlohmann::json>();
  UnwindWithNoMemory<nlohmann::ordered_json>();
}

TEST(JsonRelease, AReleasedTreeIsEmptyAndAScalarStaysAsItIs) {
  nlohmann::ordered_json tree = LargeTree<nlohmann::ordered_json>();
  nlohmann::ordered_json number = 7;
  {
    testsupport::ScopedAllocationFailure failing;
    writers::ReleaseJson(tree);
    writers::ReleaseJson(number);
  }
  EXPECT_EQ(tree, nlohmann::ordered_json::object());
  EXPECT_EQ(number, 7);
}

}  // namespace
