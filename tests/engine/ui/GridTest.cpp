// Grid layout of active children.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Grid.h"

namespace eng {
namespace {

// Checks where a Grid puts the five children of one object, either through a direct Reposition or
// by running a frame. Each test adds its own Grid with a cell width, cell height and column count.
// Active children take the slots in sibling order, left to right and then down, so a skipped child
// leaves no gap.
class GridLayout : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  SceneObject* root = engine.Tree().Create("Grid");
  std::vector<SceneObject*> cells;
  void SetUp() override {
    for (int i = 0; i < 5; ++i) cells.push_back(root->CreateChild("Cell"));
  }
};

TEST_F(GridLayout, PlacesActiveChildrenInRowsFromTheOrigin) {
  cells[1]->SetActive(false);
  cells[1]->SetLocalPosition({999, 999, 0});
  auto* grid = root->AddComponent<Grid>(100.f, 50.f, 2);
  grid->_origin = {-50, 100, 0};
  grid->Reposition();
  EXPECT_EQ(cells[0]->LocalPosition(), Vec3(-50, 100, 0));
  EXPECT_EQ(cells[2]->LocalPosition(), Vec3(50, 100, 0));
  // With cell 1 skipped, cell 3 is third in line: row 1, column 0, so y is 100 - 50.
  EXPECT_EQ(cells[3]->LocalPosition(), Vec3(-50, 50, 0));
  EXPECT_EQ(cells[4]->LocalPosition(), Vec3(50, 50, 0));
  EXPECT_EQ(cells[1]->LocalPosition(), Vec3(999, 999, 0));  // skipped and left alone
}

TEST_F(GridLayout, NoColumnCountMeansOneRow) {
  root->AddComponent<Grid>(30.f, 30.f, 0)->Reposition();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cells[i]->LocalPosition(), Vec3(30.f * i, 0, 0)) << i;
}

TEST_F(GridLayout, KeepsTheLayoutUpToDateEachFrame) {
  root->AddComponent<Grid>(10.f, 10.f, 3);
  engine.Tree().Destroy(cells[0]);  // leaves its cell at once, not at the end of the frame
  // The order becomes 0, 2, 1, 3, 4. Without the destroyed cell 0, cell 4 is fourth and opens the
  // second row.
  cells[2]->SetSiblingIndex(1);
  engine.Frame(0.02);
  EXPECT_EQ(cells[2]->LocalPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(cells[1]->LocalPosition(), Vec3(10, 0, 0));
  EXPECT_EQ(cells[4]->LocalPosition(), Vec3(0, -10, 0));
}

}  // namespace
}  // namespace eng
