/*
 * Shows a long list through a small set of reused cells. ReloadData reads the count and cell
 * length from the data source and sizes the content, then Layout works out which indexes are in
 * view, moves the others' cells to the pool and fills the gaps through TakeCell and Place. Each
 * late frame runs Layout again, so scrolling needs no notification. An index is held by cells_
 * while shown, and idle cells wait inactive in pool_.
 */
#include "engine/ui/VirtualScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

namespace engine {

void VirtualScrollList::OnCreate() {
  if (!scrollView) scrollView = GetComponent<ScrollView>();
  if (SceneObject* t = cellTemplate.get()) t->SetActive(false);
}

UIRect* VirtualScrollList::Content() const {
  ScrollView* view = scrollView.get();
  return view ? view->content.get() : nullptr;
}

void VirtualScrollList::ReloadData() {
  count_ = dataSource ? std::max(0, dataSource->GetItemCount()) : 0;
  if (count_ > 0)
    if (const float size = dataSource->GetCellSize(0); size > 0) cellSize = size;
  if (UIRect* content = Content()) {
    // N cells have N - 1 gaps: 10 cells of 100 with spacing 5 make 10 * 105 - 5 = 1045.
    float length = count_ > 0 ? count_ * (cellSize + spacing) - spacing : 0;
    if (vertical) {
      // Equal anchors along the scroll axis make sizeDelta the length itself, and the pivot at the
      // top edge makes the content grow downwards.
      content->SetAnchors({content->anchorMin().x, 1}, {content->anchorMax().x, 1});
      content->set_pivot({content->pivot().x, 1});
      content->set_sizeDelta({content->sizeDelta().x, length});
    } else {
      content->SetAnchors({0, content->anchorMin().y}, {0, content->anchorMax().y});
      content->set_pivot({0, content->pivot().y});
      content->set_sizeDelta({length, content->sizeDelta().y});
    }
  }
  Layout(true);
}

void VirtualScrollList::RefreshCells() { Layout(true); }

SceneObject* VirtualScrollList::CellAt(int index) const {
  auto it = cells_.find(index);
  return it == cells_.end() ? nullptr : it->second.get();
}

// Tries the pool, then the data source, then makeCell, then a copy of the template. A pooled cell
// still has its former item's place and contents, so the caller must place and fill it.
SceneObject* VirtualScrollList::TakeCell(UIRect& content, int index) {
  while (!pool_.empty()) {
    SceneObject* cell = pool_.back().get();
    pool_.pop_back();
    if (cell) return cell;
  }
  SceneObject* cell = dataSource ? dataSource->MakeCell(content.sceneObject(), index) : nullptr;
  if (cell) {
    if (cell->parent() != &content.sceneObject()) cell->SetParent(&content.sceneObject());
  } else if (makeCell)
    cell = makeCell(content.sceneObject());
  else if (SceneObject* t = cellTemplate.get())
    cell = InstantiateCopy(*t, &content.sceneObject());
  if (!cell) log::Error("Virtual list " + sceneObject().name() + ": no cell template to make cells from");
  return cell;
}

void VirtualScrollList::Place(SceneObject& cell, int index) const {
  auto* rect = cell.GetComponent<UIRect>();
  if (!rect) return;
  float offset = index * (cellSize + spacing);
  if (vertical) {
    rect->set_anchorMin({0, 1});
    rect->set_anchorMax({1, 1});
    rect->set_pivot({0.5f, 1});
    rect->set_sizeDelta({rect->sizeDelta().x, cellSize});
    rect->set_anchoredPosition({rect->anchoredPosition().x, -offset});
  } else {
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 1});
    rect->set_pivot({0, 0.5f});
    rect->set_sizeDelta({cellSize, rect->sizeDelta().y});
    rect->set_anchoredPosition({offset, rect->anchoredPosition().y});
  }
}

void VirtualScrollList::Layout(bool refill) {
  ScrollView* view = scrollView.get();
  UIRect* content = Content();
  if (!view || !content || cellSize + spacing <= 0) return;
  // How far the content has scrolled past the start, and how much of it the view shows.
  Rect bounds = view->ContentBounds(), shown = view->ViewBounds();
  // With y pointing up, a vertical list has scrolled by the distance from the view's top edge up
  // to the content's top edge.
  float scrolled = vertical ? (bounds.y + bounds.height) - (shown.y + shown.height) : shown.x - bounds.x;
  float visible = vertical ? shown.height : shown.width;
  float stride = cellSize + spacing;
  // With a stride of 100, scrolled 250 and 300 visible, first is 2 - 1 = 1 and last is ceil(5.5) =
  // 6, one beyond the visible 2 to 5. An empty list gives last = -1, which releases every cell.
  int first = std::max(0, static_cast<int>(std::floor(scrolled / stride)) - 1);
  int last = std::min(count_ - 1, static_cast<int>(std::ceil((scrolled + visible) / stride)));
  for (auto it = cells_.begin(); it != cells_.end();) {
    bool keep = it->first >= first && it->first <= last && it->second;
    // A refill pools even the cells in view, so that the loop below passes each index through
    // SetCell again without making new objects.
    if (!keep || refill) {
      if (SceneObject* cell = it->second.get()) {
        cell->SetActive(false);
        pool_.push_back(it->second);
      }
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i <= last; ++i) {
    if (cells_.count(i)) continue;
    SceneObject* cell = TakeCell(*content, i);
    // Ends this pass only; the next late frame tries the index again.
    if (!cell) return;
    Place(*cell, i);
    cell->SetActive(true);
    cells_[i] = cell;
    if (dataSource) dataSource->SetCell(*cell, i);
  }
}

}  // namespace engine
