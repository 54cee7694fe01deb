/*
 * Checks the two singleton bases through one small type each, GM as a scene component and Counter
 * as a plain object, both counting their Init calls. The GM tests build their own engine and must
 * run a frame after a destroy before looking again. Counter needs no engine, so its test ends with
 * a Release to leave no instance behind.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "common/ComponentSingleton.h"
#include "common/Singleton.h"

namespace {

struct GM : Vesper::ComponentSingleton<GM> {
  static constexpr std::string_view kObjectName = "GM";
  int inits = 0;
  void Init() override { ++inits; }
};

struct Counter : Vesper::Singleton<Counter> {
  int inits = 0;
  bool disposed = false;
  void Init() override { ++inits; }
  void Dispose() override { disposed = true; }
};

TEST(SingletonTest, LazyComponentInstancesStayTopLevelFirstThenBecomeChildrenOfMain) {
  testing_support::EngineFixture f;
  auto& main = f.scene().CreateObject("Main");
  GM* gm = GM::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->sceneObject().name(), "GM");
  EXPECT_EQ(gm->sceneObject().parent(), nullptr);
  EXPECT_EQ(gm->inits, 1);
  EXPECT_EQ(GM::Instance(), gm);
  engine::ObjectRef<GM> old(gm);
  f.engine->Destroy(gm->sceneObject());
  f.Frame();
  EXPECT_FALSE(old);
  GM* again = GM::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->inits, 1);
  EXPECT_EQ(again->sceneObject().name(), "GM");
  // Main existed at the first call too, yet that instance had no parent; the one made after a
  // destroy is put under it.
  EXPECT_EQ(again->sceneObject().parent(), &main);
}

TEST(SingletonTest, AnExistingComponentIsFoundAndASecondOneIsInitialisedButNotTheInstance) {
  testing_support::EngineFixture f;
  auto& first = f.scene().CreateObject("A").AddComponent<GM>();
  auto& second = f.scene().CreateObject("B").AddComponent<GM>();
  EXPECT_EQ(GM::Instance(), &first);
  EXPECT_EQ(second.inits, 1);
  first.DestroySelf();
  f.Frame();
  EXPECT_EQ(GM::Instance(), &second);
}

TEST(SingletonTest, ReleaseForgetsWithoutDisposingAndTheNextInstanceIsFresh) {
  Counter& a = Counter::Instance();
  // Holding the first object keeps its address in use, so comparing &a with &b is meaningful after
  // the release.
  auto keep = Counter::Shared();
  EXPECT_EQ(a.inits, 1);
  Counter::Release();
  Counter& b = Counter::Instance();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(b.inits, 1);
  EXPECT_FALSE(keep->disposed);
  Counter::Release();
}

}  // namespace
