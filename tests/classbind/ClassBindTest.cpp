/*
 * Loads scene JSON holding binder entries into a test engine and checks how the binding pass turns
 * them into components, with a fake class host standing for the script runtime. A typical test
 * declares classes in the host, loads a scene, runs ClassBindMgr::Instantiate and then reads the
 * fake adaptors, the host's instance count and the captured errors. The manager keeps its
 * instance, its loaded scenes and its last scan in static members, which the tests inspect
 * directly. Removal of a finished binder waits for the end of the frame, so tests run a frame
 * before they expect it gone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "classbind/FakeModuleClassHost.h"
#include "engine/EngineFixture.h"
#include "scripthost/classbind/ClassBind.h"
#include "scripthost/classbind/ClassBindComponents.h"
#include "scripthost/classbind/ClassBindMgr.h"
#include "support/LogCapture.h"

namespace {

using namespace scripthost;
using testing_support::FakeAdaptor;
using Kind = MemberType::Kind;

// Member order matters: log attaches to the engine inside fx, so fx comes first. Destruction runs
// in reverse, so the host withdraws itself while the engine still exists.
class ClassBindTest : public ::testing::Test {
 protected:
  testing_support::EngineFixture fx;
  testing_support::FakeModuleClassHost host;
  testing_support::LogCapture log{*fx.engine};
  // The error and exception lines logged so far.
  std::vector<std::string> errors() const { return log.Errors(); }

  // The scene files name their components "ClassBind" and "ClassBindMgr", so both types have to be
  // registered before a scene is loaded.
  ClassBindTest() {
    RegisterClassBindComponents(fx.engine->componentTypes());
  }

  // The first scene of a test replaces the engine's empty one and becomes the active scene.
  engine::Scene* Load(const std::string& json, bool additive = false) {
    auto scene = fx.engine->scenes().LoadSceneFromJson(nlohmann::json::parse(json), "test", additive);
    EXPECT_TRUE(scene) << scene.error();
    // rfind with position 0 yields 0 only for a line that starts with "Scene ". Errors from the
    // binding itself therefore pass here and are left to the test to check.
    for (const std::string& error : errors()) EXPECT_NE(error.rfind("Scene ", 0), 0u) << error;  // no problem lines
    return scene ? *scene : nullptr;
  }

  // Gives null both when the object is missing and when it has no adaptor of that class. One
  // object can carry several adaptors, so they are told apart by the full class name, namespace
  // included.
  FakeAdaptor* AdaptorOn(std::string_view objectName, std::string_view className) {
    engine::SceneObject* object = fx.engine->scenes().FindObject(objectName, true);
    if (!object) return nullptr;
    for (auto* a : object->GetComponents<FakeAdaptor>())
      if (a->className == className) return a;
    return nullptr;
  }

  // A scene of one object holding a binder with the given entries.
  static std::string BinderScene(const std::string& sceneName, const std::string& objectName,
                                 const std::string& entries) {
    // The entries are pasted in verbatim, so they must be JSON objects separated by commas, and
    // the two names must need no JSON escaping.
    return R"({"name": ")" + sceneName + R"(", "objects": [{"name": ")" + objectName +
           R"(", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [)" + entries + "]}}]}]}";
  }
};

// No binding pass runs here, so the entries are seen as the loader left them. A field type may be
// given by name or by number (3 reads as SceneObject), and a JSON true is stored as the text
// "true". An entry without a namespace gets a full name without a leading dot, and activeAfter is
// true when left out.
TEST_F(ClassBindTest, SceneFileEntriesAreRead) {
  Load(R"({"name": "S", "objects": [
    {"name": "Target"},
    {"name": "Hero", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "Hero", "activeAfter": false, "fields": [
        {"fieldType": "Number", "fieldName": "hp", "value": "10"},
        {"fieldType": 3, "fieldName": "target", "targetObject": {"ref": "Target"}},
        {"fieldType": "Bool", "fieldName": "flying", "value": true}]},
      {"className": "Plain"}]}}]}]})");
  auto* cb = fx.engine->scenes().FindObject("Hero")->GetComponent<ClassBind>();
  ASSERT_NE(cb, nullptr);
  ASSERT_EQ(cb->scriptsToBind.size(), 2u);
  const ClassData& hero = cb->scriptsToBind[0];
  EXPECT_EQ(hero.FullName(), "HotFix.Hero");
  EXPECT_FALSE(hero.activeAfter);
  ASSERT_EQ(hero.fields.size(), 3u);
  EXPECT_EQ(hero.fields[0].fieldType, FieldType::Number);
  EXPECT_EQ(hero.fields[0].value, "10");
  EXPECT_EQ(hero.fields[1].fieldType, FieldType::SceneObject);
  EXPECT_EQ(hero.fields[1].targetObject.get(), fx.engine->scenes().FindObject("Target"));
  EXPECT_EQ(hero.fields[2].value, "true");
  EXPECT_EQ(cb->scriptsToBind[1].FullName(), "Plain");
  EXPECT_TRUE(cb->scriptsToBind[1].activeAfter);
}

// All four problems come from a single load, so one bad entry or field does not stop the reading
// of those after it.
TEST_F(ClassBindTest, MalformedEntriesAreReportedWhileTheSceneLoads) {
  // Load is bypassed because it fails the test when the scene logs a problem.
  fx.engine->scenes().LoadSceneFromJson(nlohmann::json::parse(BinderScene("S", "O", R"(
      {"className": "A", "colour": "red"},
      {"classNamespace": "HotFix"},
      {"className": "B", "fields": [{"fieldType": "Sometimes", "fieldName": "x"}, {"value": "1"}]})")),
                                        "test", true);
  auto has = [&](std::string_view text) {
    // errors() returns a new vector on each call, so begin and end must be taken from this one
    // copy.
    const auto found = errors();
    return std::any_of(found.begin(), found.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
  };
  EXPECT_TRUE(has("unknown key \"colour\"")) << testing::PrintToString(errors());
  EXPECT_TRUE(has("without \"className\""));
  EXPECT_TRUE(has("unknown value Sometimes"));
  EXPECT_TRUE(has("without \"fieldName\""));
}

TEST_F(ClassBindTest, EntriesOfOneBinderReferenceEachOthersModuleComponents) {
  // The declared member type decides which component "${this}" stands for: both fields point at
  // the binder's own object, and the host then looks there for an adaptor of the named class.
  host.classes["HotFix.Left"].members["partner"] = {Kind::ModuleClass, "HotFix.Right"};
  host.classes["HotFix.Right"].members["partner"] = {Kind::ModuleClass, "HotFix.Left"};
  Load(BinderScene("S", "Pair", R"(
      {"classNamespace": "HotFix", "className": "Left",
       "fields": [{"fieldType": "EngineComponent", "fieldName": "partner", "value": "${this}"}]},
      {"classNamespace": "HotFix", "className": "Right",
       "fields": [{"fieldType": "EngineComponent", "fieldName": "partner", "value": "${this}"}]})"));
  ClassBindMgr::Instantiate();

  FakeAdaptor* left = AdaptorOn("Pair", "HotFix.Left");
  FakeAdaptor* right = AdaptorOn("Pair", "HotFix.Right");
  ASSERT_TRUE(left && right);
  // Left is listed first yet receives Right's adaptor, so the instances of a binder must all be
  // added before field values are resolved. Assigning right after each addition would find no
  // Right yet.
  EXPECT_EQ(std::get<ObjectValue>(left->values.at("partner")).object, right);
  EXPECT_EQ(std::get<ObjectValue>(right->values.at("partner")).object, left);
  // The host attaches adaptors disabled; being enabled here is the work of the activation step.
  EXPECT_TRUE(left->enabled());
  EXPECT_EQ(left->awakeCalls, 1);
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(ClassBindTest, AdditiveLoadBindsOnlyTheNewBindersAndUnloadForgetsTheScene) {
  // Indexing the map is enough to declare a class: it gets the defaults, a component with an Awake
  // method and no members.
  host.classes["HotFix.Mob"];
  Load(BinderScene("First", "A", R"({"classNamespace": "HotFix", "className": "Mob"})"));
  ClassBindMgr::Instantiate();
  EXPECT_EQ(host.instancesAdded, 1);
  fx.Frame();  // the activated binder is removed at the end of the frame

  engine::Scene* second =
      Load(BinderScene("Second", "B", R"({"classNamespace": "HotFix", "className": "Mob"})"), /*additive=*/true);
  // The count rises from 1 to 2 without another Instantiate, so the additive load itself triggers
  // a pass, and that pass does not bind A's entry a second time.
  EXPECT_EQ(host.instancesAdded, 2);
  EXPECT_NE(AdaptorOn("B", "HotFix.Mob"), nullptr);
  EXPECT_EQ(ClassBindMgr::LoadedScenes.size(), 2u);
  EXPECT_EQ(ClassBindMgr::LoadedScenes.back(), second);

  fx.engine->scenes().UnloadScene("Second");
  EXPECT_EQ(ClassBindMgr::LoadedScenes.size(), 1u);
  // After the unload, second serves only as an address to compare and must not be dereferenced.
  EXPECT_EQ(std::count(ClassBindMgr::LoadedScenes.begin(), ClassBindMgr::LoadedScenes.end(), second), 0);
}

TEST_F(ClassBindTest, ABinderFoundByTheLastScanIsNotBoundAgainByItself) {
  // The class is absent at first: the binder stays for a later pass.
  Load(BinderScene("S", "O", R"({"classNamespace": "Missing", "className": "Later"})"));
  ClassBindMgr::Instantiate();
  ASSERT_EQ(ClassBindMgr::_cbs.size(), 1u);
  host.classes["Missing.Later"];
  // The class exists by now, but this binder is still listed in _cbs from the last scan, so the
  // overload for a single binder leaves it alone and the count stays 0.
  ClassBindMgr::DoBind(*ClassBindMgr::_cbs.front().get());
  EXPECT_EQ(host.instancesAdded, 0);
  ClassBindMgr::DoBind();  // a rescan does bind it
  EXPECT_EQ(host.instancesAdded, 1);
}

TEST_F(ClassBindTest, FieldValuesFollowTheirFieldTypes) {
  // One entry carries fields of many types, good and bad, so the test also shows that a field that
  // cannot be set does not hold back the others or the awake call.
  auto& members = host.classes["HotFix.Unit"].members;
  members["hp"] = {Kind::Int, "System.Int32"};
  members["speed"] = {Kind::Float, "System.Single"};
  members["title"] = {Kind::String, "System.String"};
  members["a"] = {Kind::Bool, "System.Boolean"};
  members["b"] = {Kind::Bool, "System.Boolean"};
  members["c"] = {Kind::Bool, "System.Boolean"};
  members["self"] = {Kind::SceneObject, "SceneObject"};
  members["byName"] = {Kind::SceneObject, "SceneObject"};
  members["byPath"] = {Kind::SceneObject, "SceneObject"};
  members["hidden"] = {Kind::SceneObject, "SceneObject"};
  members["big"] = {Kind::Byte, "System.Byte"};
  members["binder"] = {Kind::HostComponent, "ClassBind"};
  members["icon"] = {Kind::Asset, "Sprite"};
  engine::EngineObject icon("icon");
  // The host stores just the address, so icon must stay alive while the binding runs.
  host.assets["Assets/icon.png"] = &icon;
  Load(R"({"name": "S", "objects": [
    {"name": "Root", "children": [{"name": "Child"}]},
    {"name": "Lonely", "active": false},
    {"name": "Unit", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "Unit", "fields": [
        {"fieldType": "Number", "fieldName": "hp", "value": " 42 "},
        {"fieldType": "Number", "fieldName": "speed", "value": "2.5"},
        {"fieldType": "String", "fieldName": "title", "value": "Knight"},
        {"fieldType": "Bool", "fieldName": "a", "value": "True"},
        {"fieldType": "Bool", "fieldName": "b", "value": "TRUE"},
        {"fieldType": "Bool", "fieldName": "c", "value": "yes"},
        {"fieldType": "SceneObject", "fieldName": "self", "value": "${this}"},
        {"fieldType": "SceneObject", "fieldName": "byName", "value": "Child"},
        {"fieldType": "SceneObject", "fieldName": "byPath", "value": "Root/Child"},
        {"fieldType": "SceneObject", "fieldName": "hidden", "value": "Lonely"},
        {"fieldType": "Number", "fieldName": "big", "value": "256"},
        {"fieldType": "EngineComponent", "fieldName": "binder", "value": "${this}"},
        {"fieldType": "HotUpdateResource", "fieldName": "icon", "value": "Assets/icon.png"},
        {"fieldType": "String", "fieldName": "nowhere", "value": "x"},
        {"fieldType": "NotSupported", "fieldName": "skipped", "value": "x"}]}]}}]}]})");
  ClassBindMgr::Instantiate();

  FakeAdaptor* unit = AdaptorOn("Unit", "HotFix.Unit");
  ASSERT_NE(unit, nullptr);
  auto& v = unit->values;
  // The text is " 42 "; surrounding blanks are dropped before parsing, and integers of signed
  // kinds arrive as 64-bit values.
  EXPECT_EQ(std::get<std::int64_t>(v.at("hp")), 42);
  // A Float member also receives a double; 2.5 is exact in binary, so plain equality works.
  EXPECT_EQ(std::get<double>(v.at("speed")), 2.5);
  EXPECT_EQ(std::get<std::string>(v.at("title")), "Knight");
  EXPECT_TRUE(std::get<bool>(v.at("a")));
  EXPECT_TRUE(std::get<bool>(v.at("b")));
  // "yes" is not an error: text other than "true", in whatever case, gives false.
  EXPECT_FALSE(std::get<bool>(v.at("c")));
  engine::Scenes& scenes = fx.engine->scenes();
  EXPECT_EQ(std::get<ObjectValue>(v.at("self")).object, scenes.FindObject("Unit"));
  EXPECT_EQ(std::get<ObjectValue>(v.at("byName")).object, scenes.FindObject("Child"));
  // A bare name and a slash-separated path lead to the same object.
  EXPECT_EQ(std::get<ObjectValue>(v.at("byPath")).object, scenes.FindObject("Child"));
  // The binder can still be found on its own object during the pass, because its removal is
  // deferred.
  EXPECT_NE(std::get<ObjectValue>(v.at("binder")).object, nullptr);
  EXPECT_EQ(std::get<ObjectValue>(v.at("icon")).object, &icon);
  // The inactive object, the out-of-range byte and the unknown member are logged and skipped.
  EXPECT_FALSE(v.contains("hidden"));
  EXPECT_FALSE(v.contains("big"));
  // This entry is passed over silently although no such member is declared, so the error count
  // below is three and not four.
  EXPECT_FALSE(v.contains("skipped"));
  EXPECT_EQ(errors().size(), 3u) << testing::PrintToString(errors());
  EXPECT_EQ(unit->awakeCalls, 1);
}

TEST_F(ClassBindTest, MissingClassIsLoggedAndSkippedWhileTheOthersBind) {
  host.classes["HotFix.Known"];
  // Sleepy exists and can be added, but the host's CallAwake returns false for it.
  host.classes["HotFix.Sleepy"].hasAwake = false;
  Load(BinderScene("S", "O", R"(
      {"classNamespace": "HotFix", "className": "Ghost"},
      {"classNamespace": "HotFix", "className": "Known"},
      {"classNamespace": "HotFix", "className": "Sleepy"})"));
  ClassBindMgr::Instantiate();
  EXPECT_EQ(host.instancesAdded, 2);
  ASSERT_EQ(errors().size(), 2u);
  // Errors come in pass order: the missing class is noticed while instances are added, the missing
  // Awake only at activation.
  EXPECT_NE(errors()[0].find("HotFix.Ghost"), std::string::npos);
  EXPECT_EQ(errors()[1], "HotFix.Sleepy不包含Awake方法，无法激活，已跳过");
  auto* cb = fx.engine->scenes().FindObject("O")->GetComponent<ClassBind>();
  ASSERT_NE(cb, nullptr);
  EXPECT_FALSE(cb->scriptsToBind[0].Added());
  EXPECT_TRUE(cb->scriptsToBind[1].Activated());
  // Sleepy counts as activated although its Awake could not be called.
  EXPECT_TRUE(cb->scriptsToBind[2].Activated());
  fx.Frame();
  // The binder is looked up afresh because cb no longer points to a live component. It goes
  // although Ghost was never added: one entry without a class does not keep it.
  EXPECT_EQ(fx.engine->scenes().FindObject("O")->GetComponent<ClassBind>(), nullptr);
}

// With activeAfter false the adaptor is added but stays as the host attached it, disabled and
// without an awake call. The entry still counts as finished, so the binder is removed.
TEST_F(ClassBindTest, EntryLeftInactiveOnlyRemovesTheBinder) {
  host.classes["HotFix.Idle"];
  Load(BinderScene("S", "O", R"({"classNamespace": "HotFix", "className": "Idle", "activeAfter": false})"));
  ClassBindMgr::Instantiate();
  FakeAdaptor* idle = AdaptorOn("O", "HotFix.Idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_FALSE(idle->enabled());
  EXPECT_EQ(idle->awakeCalls, 0);
  fx.Frame();
  EXPECT_EQ(fx.engine->scenes().FindObject("O")->GetComponent<ClassBind>(), nullptr);
}

// Fine precedes Broken and is already added when Broken's constructor throws. The exception ends
// the adding pass, so the passes that set fields and call Awake never start: hp stays unset and
// awakeCalls stays 0, with a single error logged.
TEST_F(ClassBindTest, ModuleCodeThrowingStopsTheBindingBeforeTheLaterPasses) {
  host.classes["HotFix.Fine"].members["hp"] = {Kind::Int, "System.Int32"};
  host.classes["HotFix.Broken"].constructorThrows = true;
  Load(BinderScene("S", "O", R"(
      {"classNamespace": "HotFix", "className": "Fine", "fields": [{"fieldType": "Number", "fieldName": "hp", "value": "1"}]},
      {"classNamespace": "HotFix", "className": "Broken"})"));
  ClassBindMgr::Instantiate();
  FakeAdaptor* fine = AdaptorOn("O", "HotFix.Fine");
  ASSERT_NE(fine, nullptr);
  EXPECT_TRUE(fine->values.empty());
  EXPECT_EQ(fine->awakeCalls, 0);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("constructor of HotFix.Broken threw"), std::string::npos);
}

TEST_F(ClassBindTest, ASecondManagerGoesAwayAndTheSceneEventsStaySubscribedOnce) {
  ClassBindMgr::Instantiate();
  ClassBindMgr* first = ClassBindMgr::_instance.get();
  ASSERT_NE(first, nullptr);
  ClassBindMgr::Instantiate();  // one exists already
  // This scene brings its own manager while one exists; the newcomer removes itself and _instance
  // keeps pointing to the first.
  Load(R"({"name": "WithManager", "objects": [{"name": "M", "components": [{"type": "ClassBindMgr"}]}]})", true);
  fx.Frame();
  EXPECT_EQ(fx.engine->scenes().FindObject("M")->GetComponent<ClassBindMgr>(), nullptr);
  EXPECT_EQ(ClassBindMgr::_instance.get(), first);
  Load(R"({"name": "Third", "objects": []})", true);
  auto& loaded = ClassBindMgr::LoadedScenes;
  // A second subscription to the scene events would record the scene twice, so a count of 1 shows
  // that neither the repeated Instantiate nor the extra manager added one.
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), fx.engine->scenes().FindScene("Third")), 1);
}

TEST_F(ClassBindTest, WithoutAScriptDomainNothingIsBoundAndTheReasonIsLogged) {
  host.classes["HotFix.Any"];
  // The fixture's host published itself on construction; withdrawing it leaves the manager with no
  // host to ask, while the object stays available for reading its counter.
  ModuleClassHost::Publish(nullptr);
  Load(BinderScene("S", "O", R"({"classNamespace": "HotFix", "className": "Any"})"));
  ClassBindMgr::Instantiate();
  EXPECT_EQ(host.instancesAdded, 0);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("no script domain"), std::string::npos);
}

}  // namespace
