#pragma once
#include <vector>

#include "cardtable/CFixGridRect.h"
#include "cardtable/CLocalCharInfo.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/ScrollView.h"

namespace Pell {

class CUIPlayedCharCardWidget;

// Fills a horizontally scrolling list with character cards, ten per frame, and wires each for dragging:
// a card dragged out of the list turns invisible in it until the drag ends.
class CUIShowCardsPanel : public engine::Component {
 public:
  static constexpr int kCardsPerFrame = 10;
  static constexpr int kPlaceholderCount = 20;

  engine::ObjectRef<engine::SceneObject> Obj_ScrollViewContent;
  engine::ObjectRef<engine::ScrollView> m_ScrollRect;
  engine::ObjectRef<CFixGridRect> m_FixGrid;

  const std::vector<engine::ObjectRef<CUIPlayedCharCardWidget>>& cards() const { return CardsList; }

  template <class B>
  static void Describe(B& b) {
    b.Field("Obj_ScrollViewContent", &CUIShowCardsPanel::Obj_ScrollViewContent)
        .Field("m_ScrollRect", &CUIShowCardsPanel::m_ScrollRect)
        .Field("m_FixGrid", &CUIShowCardsPanel::m_FixGrid);
  }

 protected:
  void OnCreate() override;
  void OnBeforeFirstFrame() override;

 private:
  engine::Routine CreateCards();
  void CreateCard(const CLocalCharInfo& info);

  std::vector<engine::ObjectRef<CUIPlayedCharCardWidget>> CardsList;
  std::vector<CLocalCharInfo> roleInfo;
};

}  // namespace Pell
