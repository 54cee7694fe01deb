#include <gtest/gtest.h>

#include "dotnet/ScriptDomain.h"
#include "engine/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/VirtualScrollList.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleFixture.h"
#include "ui/VerticalList.h"

namespace {

// A vertical list of 50-unit cells in a 200 x 200 view, whose data source the module sets.
struct ScrollerDelegateTest : testing_support::ModuleFixture {
  engine::VirtualScrollList* list = nullptr;

  ScrollerDelegateTest() : ModuleFixture("AdapterModule") {
    auto& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UIRect>();
    auto& viewObject = canvas.CreateChild("list");
    viewObject.AddComponent<engine::UIRect>().set_sizeDelta({200, 200});
    list = &testing_support::MakeVerticalList(viewObject).list;
    list->cellSize = 50;
    list->makeCell = [](engine::SceneObject& parent) {
      auto& cell = parent.CreateChild("cell");
      cell.AddComponent<engine::UIRect>();
      return &cell;
    };
  }

  // The module attaches a data source of the given kind (0 full, 1 without RefreshCell, 2 without
  // GetNumberOfCells), then the list lays out one frame; returns what the module's cells recorded.
  std::string AttachAndShow(int kind) {
    dotnet::ScriptValue args[] = {dotnet::ManagedRef{domain->proxies().ProxyFor(list, "Engine.VirtualScrollList")},
                                  std::int32_t{kind}};
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("HotFix.Pages", "AttachTo", nullptr, args, nullptr, &error)) << error.Text();
    Frame();
    dotnet::ScriptValue journal;
    domain->Invoke("HotFix.Pages", "Journal", nullptr, {}, &journal);
    return std::get<std::string>(journal);
  }
};

TEST_F(ScrollerDelegateTest, ModuleDataSourceFillsTheListsCells) {
  EXPECT_EQ(AttachAndShow(0), "cell 0;cell 1;cell 2;");
  EXPECT_EQ(list->itemCount(), 3);
}

TEST_F(ScrollerDelegateTest, WithoutRefreshCellTheCellsStayUnfilledWithoutAnError) {
  EXPECT_EQ(AttachAndShow(1), "");
  EXPECT_EQ(list->itemCount(), 3);
  EXPECT_NE(list->CellAt(0), nullptr);
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(ScrollerDelegateTest, WithoutGetNumberOfCellsTheListHasNoCells) {
  EXPECT_EQ(AttachAndShow(2), "");
  EXPECT_EQ(list->itemCount(), 0);
  EXPECT_EQ(list->CellAt(0), nullptr);
}

}  // namespace
