/*
 * Tests how scenes and templates are built from JSON that is partly or wholly wrong. A bad value
 * inside a usable document becomes a problem line with its JSON path, and the rest still loads; a
 * document with an unusable outline or too much nesting is refused as a whole. The fixture
 * registers a component with fields of many kinds, loads small snippets into fresh scenes and
 * collects the problem lines of the latest load for the tests to search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Color.h"
#include "engine/core/SceneLoader.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// A component with one field for each kind of value under test. The checked defaults, such as 7
// and 3, are not zero, so a field that kept its default can be told from one that was cleared.
struct Fields : Component {
  int count = 7;
  float speed = 1;
  std::uint8_t small = 3;
  bool flag = false;
  Vector3 offset{1, 2, 3};
  Color tint{1, 1, 1, 1};
  std::vector<int> list;
  SceneObject* target = nullptr;
  ObjectRef<Fields> peer;
  // The strings are the keys looked up under "fields" in the JSON; a key that is not listed here
  // is reported as an unknown field.
  static void Describe(ComponentTypeBuilder<Fields>& b) {
    b.Field("count", &Fields::count)
        .Field("speed", &Fields::speed)
        .Field("small", &Fields::small)
        .Field("flag", &Fields::flag)
        .Field("offset", &Fields::offset)
        .Field("tint", &Fields::tint)
        .Field("list", &Fields::list)
        .Field("target", &Fields::target)
        .Field("peer", &Fields::peer);
  }
};

class SceneLoaderTest : public ::testing::Test, public EngineFixture {
 protected:
  // The type must be registered before a load, since the JSON names it only by the string
  // "Fields".
  SceneLoaderTest() { engine->componentTypes().Register<Fields>("Fields"); }

  // Loads `objectsJson` as the first objects of a scene whose last object is a well-formed "Good".
  Scene* Load(const std::string& objectsJson) {
    // A comma follows the inserted text, so it must hold at least one value. Its first value
    // becomes objects[0], which is why the expected paths start there.
    const auto doc = nlohmann::json::parse(R"({"name": "S", "objects": [)" + objectsJson +
                                           R"(, {"name": "Good", "components": [{"type": "Fields"}]}]})");
    // Clearing first keeps a line from an earlier case from satisfying the next one.
    problems.clear();
    SceneLoader loader(engine->componentTypes());
    // The counter gives each load a scene name of its own: S1, S2 and so on.
    Scene& scene = engine->scenes().CreateScene("S" + std::to_string(++loads));
    // LoadInto returns true even when it reports problems; false is for documents it refuses as a
    // whole.
    EXPECT_TRUE(loader.LoadInto(scene, doc, problems));
    return &scene;
  }
  bool HasProblem(const std::string& text) const {
    // A part of a line is enough, so a case can leave out the end of a long message.
    for (const auto& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Problems() const {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
  }

  std::vector<std::string> problems;
  int loads = 0;
};

TEST_F(SceneLoaderTest, ShapeErrorsAreProblemLinesWithTheirJsonPathAndTheRestLoads) {
  struct Case {
    const char* objects;
    // The out-of-range rows use numbers that are valid JSON but do not fit the target: 4294967296
    // is 2^32, which would turn into 0 if it were simply cut to 32 bits.
    const char* problem;
  } cases[] = {
      {R"({"name": [{"a": 1}]})", "objects[0].name: expected a string"},
      {R"(17)", "objects[0]: expected an object"},
      {R"({"layer": 1e300})", "objects[0].layer: number out of range"},
      {R"({"layer": 4294967296})", "objects[0].layer: number out of range"},
      {R"({"layer": "x"})", "objects[0].layer: expected a number"},
      {R"({"hideFlags": -1e20})", "objects[0].hideFlags: number out of range"},
      {R"({"active": 1})", "objects[0].active: expected true or false"},
      {R"({"position": [1, "y"]})", "objects[0].position: expected [x, y]"},
      {R"({"scale": [1e300, 1, 1]})", "objects[0].scale: expected [x, y]"},
      {R"({"rotation": {"x": 1}})", "objects[0].rotation: expected [x, y]"},
      {R"({"components": {"type": "Fields"}})", "objects[0].components: expected an array"},
      {R"({"components": [null]})", "objects[0].components[0]: expected an object"},
      {R"({"components": [{"type": 5}]})", "objects[0].components[0].type: expected a string"},
      {R"({"components": [{"type": "Fields", "enabled": "yes"}]})", "objects[0].components[0].enabled: expected"},
      {R"({"components": [{"type": "Fields", "fields": []}]})", "objects[0].components[0].fields: expected an object"},
      {R"({"children": [{"name": "C", "children": [[]]}]})", "objects[0].children[0].children[0]: expected an object"},
      {R"({"children": "none"})", "objects[0].children: expected an array"},
  };
  for (const Case& c : cases) {
    Scene* scene = nullptr;
    ASSERT_NO_THROW(scene = Load(c.objects)) << c.objects;
    EXPECT_TRUE(HasProblem(c.problem)) << c.objects << "\n" << Problems();
    // "Good" comes after the bad object, so finding it shows that loading went on past the
    // problem.
    EXPECT_NE(scene->Find("Good"), nullptr) << c.objects;
  }
}

TEST_F(SceneLoaderTest, FieldValuesOfTheWrongShapeOrOutOfRangeKeepTheirDefault) {
  struct Case {
    const char* fields;
    // Several rows sit just outside a limit: -2147483649 is one below the smallest int, 256 one
    // above the largest uint8_t, and 1e39 is above the float maximum of about 3.4e38.
    const char* problem;
  } cases[] = {
      {R"({"count": 1e300})", "fields.count (Fields on A): number out of range: 1e+300"},
      {R"({"count": -2147483649})", "fields.count (Fields on A): number out of range"},
      {R"({"count": 18446744073709551615})", "fields.count (Fields on A): number out of range"},
      {R"({"speed": 1e39})", "fields.speed (Fields on A): number out of range"},
      {R"({"small": 256})", "fields.small (Fields on A): number out of range"},
      {R"({"small": -1})", "fields.small (Fields on A): number out of range"},
      {R"({"flag": "true"})", "fields.flag (Fields on A): expected a boolean"},
      {R"({"offset": [1, null, 3]})", "fields.offset (Fields on A): expected [x, y, z]"},
      {R"({"tint": [1, 1, 1e300]})", "fields.tint (Fields on A): expected [r, g, b, a]"},
      {R"({"list": [1, 2, 1e300]})", "fields.list (Fields on A): number out of range"},
      {R"({"target": {"ref": 3}})", "fields.target (Fields on A): expected {\"ref\": \"path\"}"},
      {R"({"peer": {"ref": "Good", "component": []}})", "fields.peer (Fields on A): expected a component"},
      {R"({"nope": 1})", "fields.nope (Fields on A): unknown field"},
  };
  for (const Case& c : cases) {
    Scene* scene =
        Load(std::string(R"({"name": "A", "components": [{"type": "Fields", "fields": )") + c.fields + "}]}");
    // The prefix completes the path: the first row expects "objects[0].components[0].fields.count
    // (Fields on A): number out of range: 1e+300".
    EXPECT_TRUE(HasProblem(std::string("objects[0].components[0].") + c.problem)) << c.fields << "\n" << Problems();
    const Fields* f = scene->Find("A")->GetComponent<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 7);
    EXPECT_EQ(f->speed, 1.0f);
    EXPECT_EQ(f->small, 3);
    // y is the null in [1, null, 3] and b the 1e300 in the tint row, so these two look at the very
    // element that was wrong.
    EXPECT_EQ(f->offset.y, 2.0f);
    EXPECT_EQ(f->tint.b, 1.0f);
  }
}

TEST_F(SceneLoaderTest, InRangeNumbersStillRead) {
  // The count and small values are the exact ends of their ranges. The flag is given as 1, which a
  // bool field accepts although an object's "active" does not.
  Scene* scene = Load(R"({"name": "A", "layer": 5, "components": [{"type": "Fields", "fields":
      {"count": -2147483648, "speed": 2.5, "small": 255, "flag": 1, "offset": [4, 5], "list": [1, 2.9]}}]})");
  EXPECT_TRUE(problems.empty()) << Problems();
  const Fields* f = scene->Find("A")->GetComponent<Fields>();
  EXPECT_EQ(scene->Find("A")->layer(), 5);
  EXPECT_EQ(f->count, -2147483648);
  EXPECT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->small, 255);
  EXPECT_TRUE(f->flag);
  // A missing third number reads as 0 and does not keep the default of 3.
  EXPECT_EQ(f->offset.z, 0.0f);
  // Decimals lose their fraction in an int list: 2.9 becomes 2, not 3.
  EXPECT_EQ(f->list, (std::vector<int>{1, 2}));
}

// {"name": "S", "objects": [{"children": [{"children": [ ... ]}]}]}, `levels` objects deep.
std::string NestedScene(int levels) {
  std::string text = R"({"name": "Deep", "objects": [)";
  // Each level opens an object and its "children" array, and the second loop closes both. One
  // level gives {"name": "Deep", "objects": [{"name": "L", "children": []}]}.
  for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

TEST_F(SceneLoaderTest, ASceneThatCannotBeBuiltLeavesTheCurrentSceneAsItWas) {
  ASSERT_TRUE(engine->scenes().LoadSceneFromJson(nlohmann::json::parse(R"({"name": "Current", "objects": [
      {"name": "Here"}]})"),
                                                 "Current", false));
  // In turn: no object at the top, no "objects" at all, and "objects" that is not an array.
  const char* unbuildable[] = {R"([1, 2])", R"({"name": "X"})", R"({"name": "X", "objects": {"a": 1}})"};
  std::vector<nlohmann::json> docs;
  for (const char* text : unbuildable) docs.push_back(nlohmann::json::parse(text));
  docs.push_back(nlohmann::json::parse(NestedScene(17593)));
  // The current scene is loaded once, before the loop, so it has to survive each of the failed
  // loads in a row.
  for (const auto& doc : docs) {
    auto loaded = engine->scenes().LoadSceneFromJson(doc, "Broken", false);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("scene file"), std::string::npos) << loaded.error();
    EXPECT_EQ(engine->scenes().activeScene().name(), "Current");
    EXPECT_NE(engine->scenes().FindObject("Here"), nullptr);
  }
}

TEST_F(SceneLoaderTest, NestingIsLimitedBySettingBeforeBuilding) {
  std::vector<std::string> found;
  Scene& scene = engine->scenes().CreateScene("N");
  // The document and its "objects" are two levels, each object level two more.
  EXPECT_TRUE(SceneLoader(engine->componentTypes(), 10).LoadInto(scene, nlohmann::json::parse(NestedScene(4)), found));
  // Four object levels make 2 + 4 * 2 = 10 levels, so a limit of 10 lets them through and 9 does
  // not.
  EXPECT_FALSE(SceneLoader(engine->componentTypes(), 9).LoadInto(scene, nlohmann::json::parse(NestedScene(4)), found));
  // Both loads share this list, so a size of 1 also shows that the accepted load reported nothing.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "the scene file is nested more than 9 levels deep");

  EXPECT_EQ(SceneLoader::MaxNestingFrom(nlohmann::json::object()), SceneLoader::kDefaultMaxNesting);
  EXPECT_EQ(SceneLoader::MaxNestingFrom(nlohmann::json::parse(R"({"nestingLimits": {"scene": 40}})")), 40u);
  // A negative limit counts as not set and gives the default.
  EXPECT_EQ(SceneLoader::MaxNestingFrom(nlohmann::json::parse(R"({"nestingLimits": {"scene": -3}})")),
            SceneLoader::kDefaultMaxNesting);
  // This is set after the engine was made, so the limit has to be read when the scene is loaded. 8
  // is below the 10 levels of the document.
  engine->settings()["nestingLimits"]["scene"] = 8;
  EXPECT_FALSE(engine->scenes().LoadSceneFromJson(nlohmann::json::parse(NestedScene(4)), "N4", true));
}

TEST_F(SceneLoaderTest, MalformedTemplatesGiveProblemsNotExceptions) {
  std::string deep = R"({"root": )";
  // The text is put together by hand because a template has one "root" object where a scene has an
  // "objects" array.
  for (int i = 0; i < 17593; ++i) deep += R"({"children": [)";
  for (int i = 0; i < 17593; ++i) deep += "]}";
  deep += "}";
  struct Case {
    std::string text;
    // Tells whether an object is still expected: a bad value inside the root gives an object and a
    // problem line, a missing root or too much nesting gives null and a problem line.
    bool built;
    const char* problem;
  } cases[] = {
      {R"({"name": [{"a": 1}], "root": {"name": [{"a": 1}]}})", true, "root.name: expected a string"},
      {R"({"root": {"name": "Card", "children": [{"layer": 1e300}]}})", true, "root.children[0].layer: number out"},
      {R"({"root": []})", false, "a template needs a \"root\" object"},
      {R"("root")", false, "a template needs a \"root\" object"},
      {deep, false, "the template is nested more than 256 levels deep"},
  };
  for (const Case& c : cases) {
    // Instantiate is called directly here, without Load, so the list has to be cleared by hand.
    problems.clear();
    SceneObject* made = nullptr;
    // No limit is passed, so the default applies, which is the 256 in the last expected message.
    ASSERT_NO_THROW(made = SceneLoader(engine->componentTypes())
                               .Instantiate(nlohmann::json::parse(c.text), scene(), nullptr, problems));
    EXPECT_EQ(made != nullptr, c.built) << c.problem;
    EXPECT_TRUE(HasProblem(c.problem)) << Problems();
  }
}

}  // namespace
