#pragma once
#include <functional>
#include <string>

#include "cardtable/BezierArrows.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "cardtable/CUIShowCardsPanel.h"

namespace engine {
class ScrollView;
}
class CFixGridRect;

// Calls of the card table's host members that take more than one expression.
namespace scripthost {

// The card widget's content from the module's record (`hasRole` false: no character).
void InitCardContent(Pell::CUIPlayedCharCardWidget& widget, std::string roleIcon, engine::ScrollView* scroll,
                     CFixGridRect* grid, bool hasRole, std::int32_t roleId, std::string roleName,
                     std::function<void()> beginDrag, std::function<void()> endDrag, std::function<void()> beginScroll,
                     std::function<void()> endScroll);

// Shows the arrow under the parent's placement; a HostError for a null parent or an arrow whose set-up
// failed (it has no segments to show).
void ShowArrow(Vesper::BezierArrows& arrow, engine::SceneObject* parent);

// The grid snapper's end-of-drag step, as the engine runs it.
void SnapGrid(CFixGridRect& grid);

// The panel's card at `index` (a HostError outside the cards made so far).
Pell::CUIPlayedCharCardWidget* CardAt(const Pell::CUIShowCardsPanel& panel, std::int32_t index);

}  // namespace scripthost
