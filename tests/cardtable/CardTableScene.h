#pragma once

namespace testing_support {

// A card table scene for an 800 x 600 screen: a list of cards along the bottom (a horizontal scroll
// view with grid snapping, shown by a CUIShowCardsPanel) and a drop zone above it.
inline constexpr const char* kCardTableScene = R"({
  "name": "Table",
  "objects": [{
    "name": "Root", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Zone", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [600, 420],
                                      "sizeDelta": [150, 200]}},
        {"type": "Image", "fields": {"color": [0.2, 0.5, 0.3, 1]}},
        {"type": "CPlayedCardOnDrop", "fields": {"containerImage": {"ref": "Root/Zone"},
                                                 "receivingImage": {"ref": "Root/Zone/Received"}}}],
       "children": [{"name": "Received", "components": [
         {"type": "UIRect", "fields": {"sizeDelta": [100, 140]}},
         {"type": "Image", "fields": {"raycastTarget": false}}]}]},
      {"name": "List", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                      "sizeDelta": [0, 190]}},
        {"type": "Image", "fields": {"color": [0, 0, 0, 1]}},
        {"type": "ScrollView", "fields": {"content": {"ref": "Root/List/Content"}, "vertical": false,
                                          "inertia": false}},
        {"type": "CFixGridRect", "fields": {"content": {"ref": "Root/List/Content"},
                                            "scorllRect": {"ref": "Root/List"}, "itemWidth": 130}},
        {"type": "CUIShowCardsPanel", "fields": {"Obj_ScrollViewContent": {"ref": "Root/List/Content"},
                                                 "m_ScrollRect": {"ref": "Root/List"},
                                                 "m_FixGrid": {"ref": "Root/List"}}}],
       "children": [{"name": "Content", "components": [
         {"type": "UIRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                       "sizeDelta": [0, 170]}},
         {"type": "CardRowLayout", "fields": {"spacing": 10}}]}]}
    ]}]
})";

}  // namespace testing_support
