/*
 * These tests check the static tables of delegate signatures and convertors without starting a
 * runtime. They compare counts, look for repeated entries and make sure that each convertor builds
 * on a registered signature, apart from four known entries. Entry numbers in the expectations
 * count from 1, while the tables are indexed from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scripthost/delegates/DelegateTables.h"

namespace {

using namespace scripthost;

// One method signature is kept outside the main list; adding it last gives the full set, 69 + 1 =
// 70.
std::vector<DelegateSignature> AllMethodSignatures() {
  auto listed = MethodDelegateSignatures();
  std::vector<DelegateSignature> all(listed.begin(), listed.end());
  all.push_back(TrailingMethodDelegateSignature());
  return all;
}

// Counts an item when no equal one stands before it: A, B, A gives 2. It needs only equality, no
// order or hash, at quadratic cost.
template <class T>
int CountDistinct(const std::vector<T>& items) {
  int distinct = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (std::find(items.begin(), items.begin() + i, items[i]) == items.begin() + i) ++distinct;
  return distinct;
}

bool Contains(std::span<const DelegateSignature> list, const DelegateSignature& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

TEST(DelegateTables, ListsHaveTheirCountsAndNoRepeatedSignatures) {
  EXPECT_EQ(MethodDelegateSignatures().size(), 69u);
  EXPECT_EQ(AllMethodSignatures().size(), 70u);
  EXPECT_EQ(CountDistinct(AllMethodSignatures()), 70);
  auto functions = FunctionDelegateSignatures();
  EXPECT_EQ(functions.size(), 66u);
  EXPECT_EQ(CountDistinct(std::vector<DelegateSignature>(functions.begin(), functions.end())), 66);
  // Methods return nothing and functions return a value, so an entry in the wrong list is caught
  // and named.
  for (const auto& s : AllMethodSignatures()) EXPECT_FALSE(s.isFunction()) << SignatureText(s);
  for (const auto& s : functions) EXPECT_TRUE(s.isFunction()) << SignatureText(s);
}

TEST(DelegateTables, ConvertorsRepeatOnlyTheEngineActionsOfBoolAndOfNothing) {
  auto convertors = DelegateConvertors();
  // Fatal, since fixed positions are read further down.
  ASSERT_EQ(convertors.size(), 105u);
  std::vector<ConcreteDelegateType> types;
  for (const auto& c : convertors) types.push_back(c.target);
  EXPECT_EQ(CountDistinct(types), 103);

  // Entries 90 and 95 (1-based) repeat entries 60 and 4 with the same conversion.
  std::vector<std::pair<int, int>> repeats;
  // The outer loop follows the later entry of a pair, which is why (60, 90) is expected before (4,
  // 95).
  for (std::size_t i = 0; i < types.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (types[i] == types[j]) {
        repeats.emplace_back(j + 1, i + 1);
        EXPECT_EQ(convertors[i].source, convertors[j].source);
      }
  EXPECT_EQ(repeats, (std::vector<std::pair<int, int>>{{60, 90}, {4, 95}}));
  EXPECT_EQ(DelegateTypeText(convertors[59].target), "EngineAction<bool>");
  EXPECT_EQ(DelegateTypeText(convertors[3].target), "EngineAction");
}

// A convertor can only wrap what the runtime can build: a registered signature or the parameterless
// action, which is always available. Only the four over interpreter types and methods (81 to 84) wrap
// functions that are not registered.
TEST(DelegateTables, EveryConvertorSourceIsRegisteredExceptThoseOverInterpreterTypes) {
  auto methods = AllMethodSignatures();
  auto functions = FunctionDelegateSignatures();
  std::vector<int> unregistered;
  int entry = 0;
  for (const auto& c : DelegateConvertors()) {
    ++entry;
    // The parameterless action passes without being in the method list.
    bool found =
        c.source.isFunction() ? Contains(functions, c.source) : c.source == ActionOf({}) || Contains(methods, c.source);
    if (!found) unregistered.push_back(entry);
  }
  // Comparing the whole list catches both a new convertor without a registered source and one of
  // these four gaining one.
  EXPECT_EQ(unregistered, (std::vector<int>{81, 82, 83, 84}));
}

// A sample of each rule: a predicate adds a bool result, a comparison takes its type twice and
// returns int, an event function adds UIEventData after its handler, and an engine action keeps
// its arguments.
TEST(DelegateTables, SourcesFollowTheKindsRules) {
  auto convertors = DelegateConvertors();
  struct Case {
    int entry;
    const char* target;
    const char* source;
  };
  const Case cases[] = {
      {9, "Predicate<int>", "Func<int, bool>"},
      {11, "Comparison<int>", "Func<int, int, int>"},
      {26, "EngineAction<UIEventData>", "Action<UIEventData>"},
      {34, "UIEventFunction<IDragHandler>", "Action<IDragHandler, UIEventData>"},
      {76, "InputFieldValidator", "Func<string, int, char, char>"},
      {93, "EngineAction<Scene, SceneLoadMode>", "Action<Scene, SceneLoadMode>"},
      {96, "UIEvent.VoidDelegate", "Action"},
      {98, "TweenFloatGetter", "Func<float>"},
      {102, "LoopListItemNameCallback", "Func<int, string>"},
      {105, "GallerySaveCallback", "Action<bool, string>"},
  };
  for (const auto& c : cases) {
    const auto& row = convertors[c.entry - 1];
    EXPECT_EQ(DelegateTypeText(row.target), c.target) << "entry " << c.entry;
    EXPECT_EQ(SignatureText(row.source), c.source) << "entry " << c.entry;
  }
}

}  // namespace
