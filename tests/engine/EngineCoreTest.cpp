/*
 * Exercises the engine core by building small scenes, advancing frames by hand and comparing what
 * happened with an exact expected sequence. Test components write their lifecycle calls to a
 * shared journal, which the fixture points at its `events` vector for the length of a test.
 * Routines and delayed calls are checked through local counters and logs, with the frame lengths
 * chosen to fall before or after a due time. Other tests cover transforms, scene and template
 * loading, log listeners, component lookup, and what a frame pass does when its components change
 * or throw midway.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/SceneLoader.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Global because the hooks have no path to the fixture. Null outside a test's body, which turns
// Note into a no-op.
std::vector<std::string>* journal = nullptr;

// The tag is read at each call, so a test that sets it after AddComponent still gets "r:create"
// and "r:enable" from the default.
struct Recorder : Component {
  std::string tag = "r";
  void Note(const std::string& what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnBeforeFirstFrame() override { Note("start"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroyed() override { Note("destroy"); }
};

class EngineCoreTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override { journal = &events; }
  // `events` is destroyed before the fixture's base classes, so a hook run during their teardown
  // must not find the journal still pointing at it.
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> events;
};

// Create and enable run inside AddComponent, while start waits for the next frame and comes just
// before the first frame step. Destroy only marks the object: it still takes a whole frame and
// late step, then gets disable and destroy, and references to it turn false.
TEST_F(EngineCoreTest, LifecycleRunsInOrderAndDestroyWaitsForTheEndOfTheFrame) {
  SceneObject& o = scene().CreateObject("A");
  auto& r = o.AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:frame", "r:late"}));
  events.clear();
  ObjectRef<Recorder> ref(&r);
  Destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"r:frame", "r:late", "r:disable", "r:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene().roots().size(), 0u);
}

// The child is active itself, but an inactive parent makes it inactive in the hierarchy. Its
// component gets no create call until the parent is switched on, when create and enable come
// together.
TEST_F(EngineCoreTest, InactiveObjectDefersCreationUntilActivated) {
  SceneObject& parent = scene().CreateObject("P");
  SceneObject& child = parent.CreateChild("C");
  parent.SetActive(false);
  child.AddComponent<Recorder>();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  parent.SetActive(false);
  EXPECT_EQ(events.back(), "r:disable");
}

TEST_F(EngineCoreTest, FindHonoursInactiveAndSurvivorsOutliveSceneChanges) {
  SceneObject& keep = scene().CreateObject("Keep");
  keep.SurviveSceneChanges();
  SceneObject& hidden = scene().CreateObject("Hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>();
  EXPECT_EQ(engine->scenes().FindObject("Hidden"), nullptr);
  EXPECT_EQ(engine->scenes().FindObject("Hidden", true), &hidden);
  EXPECT_EQ(engine->scenes().FindComponent<Recorder>(), nullptr);
  EXPECT_NE(engine->scenes().FindComponent<Recorder>(true), nullptr);

  // Taken before the load so that the test can ask afterwards whether the objects still exist
  // without touching a freed one.
  ObjectRef<SceneObject> keepRef(&keep), hiddenRef(&hidden);
  nlohmann::json empty = {{"name", "Next"}, {"objects", nlohmann::json::array()}};
  ASSERT_TRUE(engine->scenes().LoadSceneFromJson(empty, "Next", false));
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(hiddenRef);
  EXPECT_EQ(engine->scenes().FindObject("Keep"), &keep);
}

// Both parameters are references held in the suspended routine, so the caller's variables must
// outlive it.
Routine Counting(int& steps, std::vector<double>& at) {
  ++steps;
  co_await NextFrame();
  at.push_back(Engine::Current().time().time());
  co_await WaitSeconds(0.1f);
  at.push_back(Engine::Current().time().time());
  ++steps;
}

// The first wait ends at 0.05, so the 0.1 second wait is due at 0.15 of scaled time. Halving the
// time scale while it is pending slows it too, which shows that the wait follows the scaled clock
// and not a real duration fixed at its start.
TEST_F(EngineCoreTest, RoutinesWaitFramesAndScaledSeconds) {
  SceneObject& o = scene().CreateObject("R");
  auto& c = o.AddComponent<Recorder>();
  int steps = 0;
  std::vector<double> at;
  c.StartRoutine(Counting(steps, at));
  EXPECT_EQ(steps, 1);  // ran up to its first wait at once
  Frame(0.05);
  ASSERT_EQ(at.size(), 1u);
  Frame(0.05);  // 0.10 < 0.15
  EXPECT_EQ(at.size(), 1u);
  engine->time().set_timeScale(0.5f);
  Frame(0.05);  // only 0.025 scaled: 0.125 < 0.15
  EXPECT_EQ(at.size(), 1u);
  Frame(0.1);  // scaled time 0.175 >= 0.15
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(steps, 2);
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child-begin");
  co_await NextFrame();
  log.push_back("child-end");
}
// Awaiting the child starts it at once, and its end resumes the parent in the same frame. `flag`
// is captured by reference, so the condition sees a change made by the test later.
Routine Parent(std::vector<std::string>& log, bool& flag) {
  co_await Child(log);
  log.push_back("parent-after-child");
  co_await WaitUntil([&] { return flag; });
  log.push_back("parent-done");
}

TEST_F(EngineCoreTest, RoutinesAwaitChildrenAndConditionsAndStopWithTheirOwner) {
  SceneObject& o = scene().CreateObject("R");
  auto& c = o.AddComponent<Recorder>();
  std::vector<std::string> log;
  bool flag = false;
  c.StartRoutine(Parent(log, flag));
  EXPECT_EQ(log, (std::vector<std::string>{"child-begin"}));
  Frame();
  EXPECT_EQ(log.back(), "parent-after-child");
  // The flag is still false, so this frame leaves the parent waiting and the log at three entries.
  Frame();
  EXPECT_EQ(log.size(), 3u);
  Destroy(o);
  Frame();
  // Now the condition would hold: a routine that had outlived its component would add
  // "parent-done" in the next frame.
  flag = true;
  Frame();
  EXPECT_EQ(log.size(), 3u);  // stopped with the component
  EXPECT_EQ(engine->routines().count(), 0u);
}

// Has no awaiter functions of its own; IsDone is all that it offers to co_await.
struct Op {
  bool done = false;
  bool IsDone() const { return done; }
};
// Keeps a reference to the operation instead of a copy, so setting `done` in the test reaches the
// waiting routine.
Routine AwaitOp(const Op& op, bool& finished) {
  co_await op;
  finished = true;
}

TEST_F(EngineCoreTest, RoutinesAwaitAnythingWithIsDone) {
  auto& c = scene().CreateObject("R").AddComponent<Recorder>();
  Op op;
  bool finished = false;
  c.StartRoutine(AwaitOp(op, finished));
  Frames(3);
  EXPECT_FALSE(finished);
  op.done = true;
  Frame();
  EXPECT_TRUE(finished);
}

// Throws after a wait, so the exception leaves the routine during a frame and not inside
// StartRoutine.
Routine Throwing() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(EngineCoreTest, AnExceptionInARoutineIsLoggedAndTheLoopGoesOn) {
  auto& c = scene().CreateObject("R").AddComponent<Recorder>();
  testing_support::LogCapture log(*engine);
  c.StartRoutine(Throwing());
  Frame();
  // A second frame shows that the failed routine is not resumed: the error list must hold "boom"
  // once.
  Frame();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"boom"}));
}

// Both calls are due at 0.5. "Hide" is cancelled at 0.25, and the third frame goes on to 0.75 to
// show that "Show" does not repeat.
TEST_F(EngineCoreTest, DelayedCallsRunOnceWhenDueAndCanBeCancelledByName) {
  auto& c = scene().CreateObject("D").AddComponent<Recorder>();
  int shown = 0, hidden = 0;
  c.Invoke("Show", 0.5f, [&] { ++shown; });
  c.Invoke("Hide", 0.5f, [&] { ++hidden; });
  EXPECT_TRUE(c.IsInvoking("Show"));
  Frame(0.25);
  c.CancelInvoke("Hide");
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0);
  EXPECT_FALSE(c.IsInvoking("Show"));
}

// A single 0.2 frame makes both calls due together. The first cancels the second, so a pending
// call has to be checked again just before it runs; a list of due calls gathered up front and run
// blindly would fail here.
TEST_F(EngineCoreTest, ACallDueInTheSameFrameCanCancelTheNextOne) {
  auto& c = scene().CreateObject("D").AddComponent<Recorder>();
  int second = 0;
  c.Invoke("first", 0.1f, [&] { c.CancelInvoke("second"); });
  c.Invoke("second", 0.1f, [&] { ++second; });
  Frame(0.2);
  EXPECT_EQ(second, 0);
}

// Scale applies first, then rotation, then translation: (1,0,0) becomes (2,0,0), turns 90 degrees
// about z into (0,2,0), and moves to (10,2,0). Setting a world position runs the inverse: (10,4,0)
// less the parent's position is (0,4,0), turned back it is (4,0,0), and halved it is (2,0,0). No
// frame runs in between, so the results must be current at once.
TEST_F(EngineCoreTest, PlacementComposesParentTransforms) {
  SceneObject& parent = scene().CreateObject("P");
  SceneObject& child = parent.CreateChild("C");
  parent.placement().set_localPosition({10, 0, 0});
  parent.placement().set_localEulerAngles({0, 0, 90});
  parent.placement().set_localScale({2, 2, 2});
  child.placement().set_localPosition({1, 0, 0});
  Vector3 world = child.placement().position();
  EXPECT_NEAR(world.x, 10, 1e-5);
  EXPECT_NEAR(world.y, 2, 1e-5);
  child.placement().set_position({10, 4, 0});
  EXPECT_NEAR(child.placement().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(child.placement().localPosition().y, 0, 1e-5);
  EXPECT_EQ(parent.placement().Find("C"), &child.placement());
  EXPECT_EQ(parent.placement().Find("C/missing"), nullptr);
}

TEST_F(EngineCoreTest, SiblingOrderAndReparenting) {
  SceneObject& root = scene().CreateObject("Root");
  SceneObject& a = root.CreateChild("a");
  SceneObject& b = root.CreateChild("b");
  SceneObject& c = root.CreateChild("c");
  // The order goes from a, b, c to b, c, a, which puts a at index 2 and b at index 0.
  a.placement().SetAsLastSibling();
  EXPECT_EQ(root.children()[2].get(), &a);
  EXPECT_EQ(b.GetSiblingIndex(), 0);
  c.SetParent(&b);
  EXPECT_EQ(c.parent(), &b);
  EXPECT_EQ(root.children().size(), 2u);
  // c is already a child of b, so accepting this would cut both off from the root in a loop. The
  // call leaves b where it was.
  b.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(b.parent(), &root);
}

struct Holder : Component {
  ObjectRef<Recorder> other;
  SceneObject* target = nullptr;
  int count = 0;
  std::string label;
  bool sawOtherAtCreate = false;
  // Records whether the reference was already set when creation ran, something that cannot be told
  // once loading is over.
  void OnCreate() override { sawOtherAtCreate = static_cast<bool>(other); }
  // Ties the keys of a scene file's "fields" object to members. sawOtherAtCreate is left out
  // because OnCreate computes it.
  static void Describe(ComponentTypeBuilder<Holder>& b) {
    b.Field("other", &Holder::other)
        .Field("target", &Holder::target)
        .Field("count", &Holder::count)
        .Field("label", &Holder::label);
  }
};

// "H" stands before "Later" in the document, so its references can be resolved only once the later
// objects exist, yet before any create call. The same "ref" form fills a component reference and
// an object pointer, the member's type deciding which. An unknown component type is logged and
// does not fail the load.
TEST_F(EngineCoreTest, SceneFilesSetFieldsAndResolveForwardReferencesBeforeCreation) {
  engine->componentTypes().Register<Holder>("Holder");
  engine->componentTypes().Register<Recorder>("Recorder");
  auto doc = nlohmann::json::parse(R"({
    "name": "T",
    "objects": [
      {"name": "H", "components": [{"type": "Holder", "fields": {
          "other": {"ref": "Later/Inner"}, "target": {"ref": "Later"}, "count": 3, "label": "x"}}]},
      {"name": "Later", "active": true, "children": [
          {"name": "Inner", "components": [{"type": "Recorder"}]}]},
      {"name": "Broken", "components": [{"type": "Nope"}]}
    ]})");
  testing_support::LogCapture log(*engine);
  auto loaded = engine->scenes().LoadSceneFromJson(doc, "T", false);
  ASSERT_TRUE(loaded) << loaded.error();
  Scene* s = *loaded;
  EXPECT_TRUE(log.Contains("Nope"));
  auto* h = s->Find("H")->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->sawOtherAtCreate);
  EXPECT_EQ(h->target, s->Find("Later"));
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->label, "x");
}

// The template root becomes a child of the given parent. As that parent is active, the nested
// component is created and enabled before Instantiate returns.
TEST_F(EngineCoreTest, TemplatesInstantiateUnderAParent) {
  engine->componentTypes().Register<Recorder>("Recorder");
  auto tpl = nlohmann::json::parse(R"({"name": "Card", "root": {"name": "Card", "children": [
      {"name": "Face", "components": [{"type": "Recorder"}]}]}})");
  SceneObject& parent = scene().CreateObject("Hand");
  std::vector<std::string> problems;
  SceneObject* card = SceneLoader(engine->componentTypes()).Instantiate(tpl, scene(), &parent, problems);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(card->parent(), &parent);
  EXPECT_NE(card->placement().Find("Face")->sceneObject().GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
}

// Info records carry the type name "Log", and an Assert whose condition is false is delivered like
// any other record. "d" is logged after unsubscribing and must be absent.
TEST_F(EngineCoreTest, LogListenersSeeEveryRecordAndCanUnsubscribe) {
  std::vector<std::string> seen;
  int id = engine->log().Subscribe([&](const std::string& m, const std::string&, LogType t) {
    seen.push_back(std::string(LogTypeName(t)) + " " + m);
  });
  log::Info("a");
  log::Warning("b");
  log::Assert(false, "c");
  engine->log().Unsubscribe(id);
  log::Error("d");
  EXPECT_EQ(seen, (std::vector<std::string>{"Log a", "Warning b", "Assert c"}));
}

}  // namespace

namespace {
// Not a Component, so finding one shows that lookup also works by an unrelated base type.
struct Marker {
  virtual ~Marker() = default;
};
struct MarkedRecorder : Recorder, Marker {};
}  // namespace

TEST_F(EngineCoreTest, ComponentLookupsFollowAddsAndDestroysOfTheObjectsComponents) {
  // Lookups are answered from a per-type table: every change of the components must show at once.
  SceneObject& o = scene().CreateObject("A");
  // Asking before anything is added matters: a remembered "none" must be dropped when a matching
  // component arrives.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  auto& first = o.AddComponent<Recorder>();
  EXPECT_EQ(o.GetComponent<Recorder>(), &first);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  auto& marked = o.AddComponent<MarkedRecorder>();
  EXPECT_EQ(o.GetComponent<Recorder>(), &first);
  EXPECT_EQ(o.GetComponent<Marker>(), static_cast<Marker*>(&marked));  // a second base: the adjusted pointer
  EXPECT_EQ(o.GetComponents<Recorder>(), (std::vector<Recorder*>{&first, &marked}));
  // Removing the first match must make the lookup fall through to the next one in order of
  // addition, not to null.
  Destroy(first);
  EXPECT_EQ(o.GetComponent<Recorder>(), &first);  // still there until the frame ends
  Frame();
  EXPECT_EQ(o.GetComponent<Recorder>(), &marked);
  EXPECT_EQ(o.GetComponents<Recorder>(), (std::vector<Recorder*>{&marked}));
  Destroy(marked);
  Frame();
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
}

namespace {
// Only a late step: its per-frame moment is the base's, which takes it out of that pass.
struct LateOnly : Component {
  std::string tag;
  void OnLateFrame() override {
    if (journal) journal->push_back(tag + ":late");
  }
};
// Destroys another object at once from its per-frame step.
struct Destroyer : Component {
  SceneObject* victim = nullptr;
  void OnFrame() override {
    if (journal) journal->push_back("d:frame");
    // The pointer is cleared before the call, so later frames do not reach for the freed object.
    if (victim) Engine::Current().DestroyImmediate(*std::exchange(victim, nullptr));
  }
};
}  // namespace

TEST_F(EngineCoreTest, PassesKeepRegistrationOrderAcrossComponentsThatLeaveThemAndOnesTornDownMidPass) {
  auto& a = scene().CreateObject("A").AddComponent<LateOnly>();
  a.tag = "a";
  auto& destroyer = scene().CreateObject("D").AddComponent<Destroyer>();
  SceneObject& victim = scene().CreateObject("V");
  victim.AddComponent<Recorder>().tag = "v";
  auto& b = scene().CreateObject("B").AddComponent<LateOnly>();
  b.tag = "b";
  // This first frame uses up the start calls and lets the components without a frame step leave
  // that pass, so the next one shows the settled order.
  Frame();
  events.clear();
  Frame();  // a and b have left the frame pass; they keep their late steps, in order
  EXPECT_EQ(events, (std::vector<std::string>{"d:frame", "v:frame", "a:late", "v:late", "b:late"}));
  events.clear();
  destroyer.victim = &victim;  // torn down and freed in the middle of the frame pass
  Frame();
  // The victim comes after the destroyer in the pass, so it gets neither its frame step nor its
  // late step, and the pass must step over the freed entry without losing "b".
  EXPECT_EQ(events, (std::vector<std::string>{"d:frame", "v:disable", "v:destroy", "a:late", "b:late"}));
  events.clear();
  scene().CreateObject("C").AddComponent<Recorder>().tag = "c";
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "c:start", "d:frame", "c:frame", "a:late",
                                              "b:late", "c:late"}));
}

namespace {
// Runs `action` from its per-frame step, once.
struct Switcher : Recorder {
  std::function<void()> action;
  void OnFrame() override {
    Recorder::OnFrame();
    // The action is moved out before it is called, so it runs once and the member is already empty
    // while it runs.
    if (action) std::exchange(action, nullptr)();
  }
};
// Fails in both of its per-frame steps.
struct Thrower : Recorder {
  void OnFrame() override {
    // Noted before the throw, so the journal shows that the step was reached although it failed.
    Recorder::OnFrame();
    throw std::runtime_error(tag + " frame");
  }
  void OnLateFrame() override {
    Recorder::OnLateFrame();
    throw std::runtime_error(tag + " late");
  }
};
}  // namespace

TEST_F(EngineCoreTest, EnablesAndActivationsMadeDuringAPassApplyToTheRestOfIt) {
  auto& w = scene().CreateObject("W").AddComponent<Recorder>();
  w.tag = "w";
  auto& s = scene().CreateObject("S").AddComponent<Switcher>();
  s.tag = "s";
  auto& x = scene().CreateObject("X").AddComponent<Recorder>();
  x.tag = "x";
  SceneObject& parent = scene().CreateObject("P");
  parent.CreateChild("Y").AddComponent<Recorder>().tag = "y";
  Frame();
  events.clear();
  // Order in the pass is w, s, x, y. w has already taken its frame step and loses only the late
  // one; x and y lie ahead of the switcher and lose both. The disable calls come at once, inside
  // the switcher's step.
  s.action = [&] {
    w.set_enabled(false);
    x.set_enabled(false);
    parent.SetActive(false);
  };
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"w:frame", "s:frame", "w:disable", "x:disable", "y:disable", "s:late"}));
  events.clear();
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"s:frame", "s:late"}));
  events.clear();
  // Back on: those after the switcher take this frame's step, the one before it from the next pass on.
  s.action = [&] {
    parent.SetActive(true);
    x.set_enabled(true);
    w.set_enabled(true);
  };
  Frame();
  // Enable calls follow the order in which the action made them (y, x, w), while the steps keep
  // registration order (x before y). w missed the frame pass but is back in time for the late one.
  EXPECT_EQ(events, (std::vector<std::string>{"s:frame", "y:enable", "x:enable", "w:enable", "x:frame", "y:frame",
                                              "w:late", "s:late", "x:late", "y:late"}));
}

// Two throwers stand side by side, so the pass has to recover from consecutive failures and still
// reach "b". A component whose frame step threw stays enabled and takes its late step, giving four
// errors in pass order.
TEST_F(EngineCoreTest, AnExceptionInAPerFrameStepIsLoggedAndTheRestOfThePassRuns) {
  testing_support::LogCapture log(*engine);
  scene().CreateObject("A").AddComponent<Recorder>().tag = "a";
  scene().CreateObject("T").AddComponent<Thrower>().tag = "t";
  scene().CreateObject("U").AddComponent<Thrower>().tag = "u";
  scene().CreateObject("B").AddComponent<Recorder>().tag = "b";
  Frame();
  events.clear();
  // The warm-up frame has logged the throwers' errors too, so they are cleared along with the
  // events.
  log.Clear();
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"a:frame", "t:frame", "u:frame", "b:frame", "a:late", "t:late", "u:late",
                                              "b:late"}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"t frame", "u frame", "t late", "u late"}));
}
