/*
 * Wraps card table calls that need several steps into single functions. Loose arguments are packed
 * into one shared content object, and a drag end gets the event it requires. A null parent, a
 * failed arrow set-up or an index out of range becomes a HostError before the table's own code
 * acts on it.
 */
#include "scripthost/CardTableGlue.h"

#include <memory>
#include <utility>

#include "cardtable/CFixGridRect.h"
#include "dotnet/HostCall.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/ScrollView.h"

namespace scripthost {

void InitCardContent(Pell::CUIPlayedCharCardWidget& widget, std::string roleIcon, engine::ScrollView* scroll,
                     CFixGridRect* grid, bool hasRole, std::int32_t roleId, std::string roleName,
                     std::function<void()> beginDrag, std::function<void()> endDrag, std::function<void()> beginScroll,
                     std::function<void()> endScroll) {
  auto content = std::make_shared<Pell::CUIPlayedCharCardWidget::CUIContent>();
  content->RoleIcon = std::move(roleIcon);
  content->ScrollRectObj = scroll;
  content->FixGridRect = grid;
  // Without a role, RoleInfo keeps its default and roleId and roleName are ignored.
  if (hasRole) content->RoleInfo = Pell::CLocalCharInfo{roleId, std::move(roleName)};
  content->BeginDrag = std::move(beginDrag);
  content->EndDrag = std::move(endDrag);
  content->BeginScroll = std::move(beginScroll);
  content->EndScroll = std::move(endScroll);
  widget.InitContent(std::move(content));
}

void ShowArrow(Vesper::BezierArrows& arrow, engine::SceneObject* parent) {
  if (!parent) throw dotnet::HostError("The parent is null");
  if (!arrow.setUpError().empty()) throw dotnet::HostError("The arrow could not be set up: " + arrow.setUpError());
  arrow.Show(parent->placement());
}

void SnapGrid(CFixGridRect& grid) {
  // OnEndDrag takes an event, so a default one is passed that lives only for this call.
  engine::PointerEvent ended;
  grid.OnEndDrag(ended);
}

Pell::CUIPlayedCharCardWidget* CardAt(const Pell::CUIShowCardsPanel& panel, std::int32_t index) {
  const auto& cards = panel.cards();
  // With 3 cards, 0 to 2 pass while -1 and 3 throw; an empty panel refuses every index.
  if (index < 0 || static_cast<std::size_t>(index) >= cards.size())
    throw dotnet::HostError("No card " + std::to_string(index) + " (the panel has " + std::to_string(cards.size()) +
                            ")");
  return cards[static_cast<std::size_t>(index)].get();
}

}  // namespace scripthost
