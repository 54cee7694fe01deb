#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"

namespace engine {

class ScrollView;
class UIRect;

// What a virtualised list shows: how many items, and how to fill a cell for an item. A source may also
// make the cells itself (null: the list's own template) and say how long the cells are along the
// scroll axis (0 or less: the list's `cellSize`; the first item's length serves every cell).
class ListDataSource {
 public:
  virtual ~ListDataSource() = default;
  virtual int GetItemCount() = 0;
  virtual void SetCell(SceneObject& cell, int index) = 0;
  virtual SceneObject* MakeCell(SceneObject& /*content*/, int /*index*/) { return nullptr; }
  virtual float GetCellSize(int /*index*/) { return 0; }
};

// A long list in a scroll view that keeps only the cells in view (and one beyond each edge): cells are
// made from `cellTemplate` (copied, or made by `makeCell` when set), laid one after another along the
// scroll axis at `cellSize` + `spacing`, and reused for other items as the content scrolls. The content's
// length is set from the item count by ReloadData. Vertical lists grow downwards from the content's
// top, horizontal ones rightwards from its left.
class VirtualScrollList : public Component {
 public:
  ObjectRef<ScrollView> scrollView;      // the scroll view on the same object unless set
  ObjectRef<SceneObject> cellTemplate;   // kept inactive; copies become the cells
  float cellSize = 100;
  float spacing = 0;
  bool vertical = true;
  // Not owned; must outlive the list or be cleared.
  ListDataSource* dataSource = nullptr;
  std::function<SceneObject*(SceneObject& content)> makeCell;

  // Re-reads the item count, sizes the content and fills the visible cells anew.
  void ReloadData();
  // Refills the visible cells without changing the count.
  void RefreshCells();
  int itemCount() const { return count_; }
  // The cell showing `index`, or null when it is not in view.
  SceneObject* CellAt(int index) const;
  int cellsMade() const { return static_cast<int>(cells_.size() + pool_.size()); }

  template <class B>
  static void Describe(B& b) {
    b.Field("scrollView", &VirtualScrollList::scrollView)
        .Field("cellTemplate", &VirtualScrollList::cellTemplate)
        .Field("cellSize", &VirtualScrollList::cellSize)
        .Field("spacing", &VirtualScrollList::spacing)
        .Field("vertical", &VirtualScrollList::vertical);
  }

 protected:
  void OnCreate() override;
  void OnLateFrame() override { Layout(false); }

 private:
  UIRect* Content() const;
  void Layout(bool refill);
  SceneObject* TakeCell(UIRect& content, int index);
  void Place(SceneObject& cell, int index) const;

  int count_ = 0;
  std::map<int, ObjectRef<SceneObject>> cells_;  // item index -> cell in view
  std::vector<ObjectRef<SceneObject>> pool_;      // idle cells, inactive
};

}  // namespace engine
