/*
 * Writes a small bundle file, opens it through AssetBundle and checks the objects that come out. A
 * BundleWriter fills the file in SetUp, Open reads it from the offset behind a leading block, and
 * LoadAsset turns its entries into textures, sprites, atlases, templates and scene assets. The
 * tests then follow these objects: they are shared while the bundle is loaded, Unload(true)
 * destroys them, and Unload(false) leaves those in use alive. Two tests hand templates and scenes
 * to a live Engine, also with malformed JSON that has to end in an error or in problem lines.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "support/LogCapture.h"

using namespace engine;
using engine::Bytes;
using engine::EntryType;

namespace {

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The loaded object, null (with the reason in the test's output) when the load fails.
template <class T = Asset>
std::shared_ptr<T> Loaded(AssetBundle& bundle, std::string_view path, AssetType type = AssetType::Any) {
  // The type is passed separately from the template argument: it says how to read the entry, and T
  // only says which class the caller expects back.
  auto loaded = bundle.LoadAsset<T>(path, type);
  EXPECT_TRUE(loaded) << loaded.error();
  return loaded ? *loaded : nullptr;
}

// The texture is named by its full path and lies in the same bundle. The first sprite leaves out
// its pivot to show the default. The second one ends exactly at the edge of the 8 by 8 picture: 4
// + 4 across and 2 + 6 down.
constexpr const char* kAtlas = R"({"texture": "Assets/Res/Atlas/ui.png", "sprites": [
    {"name": "btn", "x": 0, "y": 0, "width": 4, "height": 2},
    {"name": "icon", "x": 4, "y": 2, "width": 4, "height": 6, "pivot": [0, 1]}]})";

// Every test gets a freshly written file, so a test may cut it short or unload it without
// affecting the others.
class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::BundleWriter writer;
    // These 16 bytes come before the bundle header, so the bundle itself starts at offset 16.
    // OpenBundle has to pass the same number.
    writer.SetLeadingBlock(Bytes(16, 0x5A));
    Add(writer, "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", EntryType::RawBytes, BytesOf("MZ module"));
    Add(writer, "Assets/Res/Textures/UI/Login.png", EntryType::Texture, EncodePng(3, 2, 0x10203040));
    Add(writer, "Assets/Res/Textures/UI/Photo.jpg", EntryType::Texture, EncodeJpeg(8, 8, 0xC08040));
    // The writer stores the bytes under the given type without looking at them. The bad picture is
    // only noticed when the texture is loaded.
    Add(writer, "Assets/Res/Textures/UI/Broken.png", EntryType::Texture, BytesOf("not an image"));
    Add(writer, "Assets/Res/Atlas/ui.png", EntryType::Texture, EncodePng(8, 8, 0xFFFFFFFF));
    Add(writer, "Assets/Res/Atlas/ui.spriteatlas", EntryType::SpriteAtlas, BytesOf(kAtlas));
    Add(writer, "Assets/Res/Prefabs/Card.prefab", EntryType::SceneObjectTemplate,
        BytesOf(R"({"name": "Card", "root": {"name": "Card", "children": [{"name": "Face"}]}})"));
    Add(writer, "Assets/Res/Scenes/Hall.scene", EntryType::Scene, BytesOf(R"({"objects": [{"name": "HallRoot"}]})"));
    ASSERT_TRUE(writer.Write(file_));
  }

  void Add(engine::BundleWriter& writer, const std::string& path, EntryType type, Bytes bytes) {
    ASSERT_TRUE(writer.AddBytes(path, type, std::move(bytes)));
  }

  std::shared_ptr<AssetBundle> OpenBundle() {
    // The offset must equal the size of the leading block written in SetUp. With another value the
    // header is not found.
    auto bundle = AssetBundle::Open(file_, 16);
    EXPECT_TRUE(bundle) << bundle.error();
    return bundle ? *bundle : nullptr;
  }

  // Members are initialised in the order they are declared, and the file path is built from the
  // folder, so the folder must stay first.
  testing_support::TempFolder dir_;
  std::filesystem::path file_ = dir_ / "content.bundle";
};

}  // namespace

TEST_F(AssetBundleTest, ListsEntriesAndLoadsEachKindAsItsObject) {
  auto bundle = OpenBundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->assetPaths().size(), 8u);
  EXPECT_TRUE(bundle->Contains("Assets/Res/Prefabs/Card.prefab"));
  EXPECT_EQ(bundle->EntryTypeOf("Assets/Res/Scenes/Hall.scene"), EntryType::Scene);
  EXPECT_EQ(bundle->name(), "content.bundle");

  auto raw = Loaded<RawBytesAsset>(*bundle, "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", AssetType::Any);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text(), "MZ module");
  // Only the last extension is removed from an object's name: HotFix.dll.bytes becomes HotFix.dll,
  // and Login.png becomes Login.
  EXPECT_EQ(raw->name(), "HotFix.dll");

  auto texture = Loaded<Texture>(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->PixelAt(0, 0), 0x01203040u);  // top-left pixel first
  // This is the opposite corner of the 3 by 2 picture. Its value differs from that of the first
  // pixel, so a flipped or mirrored picture would be noticed.
  EXPECT_EQ(texture->PixelAt(2, 1), 0x10203040u);
  EXPECT_EQ(texture->name(), "Login");

  auto photo = Loaded<Texture>(*bundle, "Assets/Res/Textures/UI/Photo.jpg", AssetType::Any);
  ASSERT_TRUE(photo);
  // JPEG loses some precision, so each channel may be off by up to 6. The colour 0xC08040 is
  // expected with red in the top byte: C0, then 80, then 40.
  const std::uint32_t p = photo->PixelAt(4, 4);
  EXPECT_NEAR(static_cast<int>(p >> 24), 0xC0, 6);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x80, 6);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x40, 6);

  // The entry is a texture, but it can also be loaded as a sprite. The sprite then covers the
  // whole picture, 3 by 2 from the origin.
  auto sprite = Loaded<Sprite>(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Sprite);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), texture);  // shares the loaded texture
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));

  auto atlas = Loaded<SpriteAtlas>(*bundle, "Assets/Res/Atlas/ui.spriteatlas", AssetType::SpriteAtlas);
  ASSERT_TRUE(atlas);
  // The atlas JSON has no tag, so the file name without its extension is used.
  EXPECT_EQ(atlas->tag(), "ui");
  EXPECT_EQ(atlas->spriteCount(), 2);
  ASSERT_TRUE(atlas->GetSprite("icon"));
  EXPECT_EQ(atlas->GetSprite("icon")->rect(), (Rect{4, 2, 4, 6}));
  EXPECT_EQ(atlas->GetSprite("icon")->pivot(), (Vector2{0, 1}));
  // A sprite without a pivot in the JSON gets the centre.
  EXPECT_EQ(atlas->GetSprite("btn")->pivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_FALSE(atlas->GetSprite("none"));
  // The atlas finds its texture by path within the bundle and shares the object that a direct load
  // returns.
  EXPECT_EQ(atlas->texture(), Loaded(*bundle, "Assets/Res/Atlas/ui.png", AssetType::Texture));

  // One object per entry and type while the bundle is loaded.
  EXPECT_EQ(Loaded(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Texture), texture);
  EXPECT_EQ(Loaded(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Sprite), sprite);
}

TEST_F(AssetBundleTest, FailedLoadsAreEmptyWithAnError) {
  auto bundle = OpenBundle();
  ASSERT_TRUE(bundle);
  // Each row pairs a request with a part of the error it must give. Besides the unknown path and
  // the broken picture, the rows ask for an existing entry as a type it cannot become. Even raw
  // bytes are refused for a texture entry.
  const std::tuple<const char*, AssetType, const char*> cases[] = {
      {"Assets/none.png", AssetType::Any, "no asset Assets/none.png"},
      {"Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", AssetType::Texture, "cannot be loaded as Texture"},
      {"Assets/Res/Prefabs/Card.prefab", AssetType::Scene, "cannot be loaded as SceneAsset"},
      {"Assets/Res/Textures/UI/Login.png", AssetType::RawBytes, "cannot be loaded as RawBytesAsset"},
      {"Assets/Res/Textures/UI/Broken.png", AssetType::Texture, "not a PNG or JPEG image"},
  };
  for (const auto& [path, type, message] : cases) {
    auto loaded = bundle->LoadAsset(path, type);
    EXPECT_FALSE(loaded) << path;
    EXPECT_NE(loaded.error().find(message), std::string::npos) << path << ": " << loaded.error();
  }
}

TEST_F(AssetBundleTest, OpeningNeedsTheRightOffsetAndAnIntactFile) {
  // Offset 0 points into the leading block, where there is no header to read.
  auto wrongOffset = AssetBundle::Open(file_, 0);
  EXPECT_FALSE(wrongOffset);
  EXPECT_NE(wrongOffset.error().find("no bundle header"), std::string::npos) << wrongOffset.error();
  EXPECT_FALSE(AssetBundle::Open(dir_ / "missing.bundle", 0));
  // At 100 bytes, 84 are left after the leading block. The right offset is not enough then:
  // opening itself must fail, and not some later load.
  std::filesystem::resize_file(file_, 100);
  EXPECT_FALSE(AssetBundle::Open(file_, 16));
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysThemEverywhere) {
  auto bundle = OpenBundle();
  auto texture = Loaded<Texture>(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Texture);
  auto atlas = Loaded<SpriteAtlas>(*bundle, "Assets/Res/Atlas/ui.spriteatlas", AssetType::Any);
  // This sprite was never requested from the bundle directly. It must still be destroyed together
  // with its atlas.
  auto icon = atlas->GetSprite("icon");
  // The reference starts from a raw pointer and turns false when the object is destroyed, even
  // though the shared pointer above still keeps the memory.
  ObjectRef<Texture> ref(texture.get());
  ASSERT_TRUE(ref);

  bundle->Unload(true);
  EXPECT_TRUE(bundle->unloaded());
  EXPECT_FALSE(IsAlive(texture));
  EXPECT_FALSE(ref);
  // The pixels are released by the unload and do not wait for the last holder to let go.
  EXPECT_TRUE(texture->rgba().empty());
  EXPECT_FALSE(IsAlive(atlas));
  EXPECT_FALSE(IsAlive(icon));
  EXPECT_EQ(bundle->loadedObjectCount(), 0u);
  // An unloaded bundle does not open its file again. Loads fail with an error that says so, and
  // Contains answers false for paths it knew before.
  auto afterUnload = bundle->LoadAsset("Assets/Res/Textures/UI/Login.png", AssetType::Texture);
  EXPECT_FALSE(afterUnload);
  EXPECT_NE(afterUnload.error().find("unloaded"), std::string::npos);
  EXPECT_FALSE(bundle->Contains("Assets/Res/Textures/UI/Login.png"));
}

TEST_F(AssetBundleTest, UnloadWithoutObjectsKeepsObjectsInUse) {
  auto bundle = OpenBundle();
  auto texture = Loaded<Texture>(*bundle, "Assets/Res/Textures/UI/Login.png", AssetType::Texture);
  // The shared pointer returned here is dropped at the end of the statement, so only the bundle
  // still holds the object. That makes the weak pointer a test of what the bundle lets go.
  std::weak_ptr<Asset> unused = Loaded(*bundle, "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes");
  ASSERT_FALSE(unused.expired());

  bundle->Unload(false);
  EXPECT_TRUE(IsAlive(texture));
  EXPECT_EQ(texture->PixelAt(2, 1), 0x10203040u);
  EXPECT_TRUE(unused.expired());  // nobody held it: freed with the bundle

  // A newer bundle of the same file can be opened next to the objects still in use.
  auto again = OpenBundle();
  auto fresh = Loaded<Texture>(*again, "Assets/Res/Textures/UI/Login.png", AssetType::Texture);
  EXPECT_NE(fresh, texture);
  // This destroys only the objects loaded through the second bundle. The texture from the first
  // one stays alive, although both come from the same file.
  again->Unload(true);
  EXPECT_TRUE(IsAlive(texture));
}

TEST_F(AssetBundleTest, TemplatesInstantiateAndScenesLoadAdditivelyByPath) {
  // Instances and scenes need a running engine to live in. The manual clock keeps real time out of
  // the test.
  Engine engine(std::make_unique<ManualClock>());
  auto bundle = OpenBundle();
  auto card = Loaded<SceneObjectTemplate>(*bundle, "Assets/Res/Prefabs/Card.prefab", AssetType::Any);
  ASSERT_TRUE(card);
  Scene& scene = engine.scenes().activeScene();
  std::vector<std::string> problems;
  SceneObject* first = card->Instantiate(scene, nullptr, &problems);
  // The second instance is placed under the first, so the first ends up with two children: its own
  // Face and the other Card.
  SceneObject* second = card->Instantiate(scene, first, &problems);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(first->name(), "Card");
  ASSERT_EQ(first->children().size(), 2u);  // its own child and the second instance
  EXPECT_EQ(second->parent(), first);

  auto hall = Loaded<SceneAsset>(*bundle, "Assets/Res/Scenes/Hall.scene", AssetType::Scene);
  ASSERT_TRUE(hall);
  // The scene JSON has no name, so Hall comes from the file name Hall.scene.
  EXPECT_EQ(hall->sceneName(), "Hall");
  int loadedEvents = 0;
  engine.scenes().sceneLoaded().Subscribe([&](Scene& s, bool additive) {
    ++loadedEvents;
    EXPECT_TRUE(additive);
    EXPECT_EQ(s.name(), "Hall");
  });
  // The second argument asks for an additive load, so the scene that was active before stays
  // loaded. The subscriber above checks that the event carries the same flag.
  auto hallLoaded = hall->Load(engine.scenes(), true);
  ASSERT_TRUE(hallLoaded) << hallLoaded.error();
  Scene* loaded = *hallLoaded;
  EXPECT_EQ(loaded->path(), "Assets/Res/Scenes/Hall.scene");
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_NE(engine.scenes().FindScene("Hall"), nullptr);
  EXPECT_NE(loaded->Find("HallRoot"), nullptr);
  EXPECT_TRUE(engine.scenes().UnloadScene("Hall"));

  bundle->Unload(true);
  // The test still holds both assets after the unload, but they are destroyed. The template then
  // returns null, and the scene asset returns an error that names the reason.
  EXPECT_EQ(card->Instantiate(scene, nullptr, &problems), nullptr);
  auto destroyed = hall->Load(engine.scenes(), true);
  EXPECT_FALSE(destroyed);
  EXPECT_NE(destroyed.error().find("destroyed"), std::string::npos);
}

TEST_F(AssetBundleTest, MalformedScenesAndTemplatesFromABundleLoadWithProblemsOrNotAtAll) {
  Engine engine(std::make_unique<ManualClock>());
  // The default handler is taken out because this test causes errors on purpose. LogCapture
  // collects the lines for the checks below.
  engine.log().SetDefaultHandler(nullptr);
  testing_support::LogCapture log(engine);
  engine::BundleWriter writer;
  Add(writer, "Assets/Res/Scenes/Hall.scene", EntryType::Scene, BytesOf(R"({"objects": [{"name": "HallRoot"}]})"));
  Add(writer, "Assets/Res/Scenes/NoObjects.scene", EntryType::Scene, BytesOf(R"({"name": "NoObjects"})"));
  // The first object has a name that is not a string and a layer far outside its range. The second
  // object is valid, to show that loading goes on after the first.
  Add(writer, "Assets/Res/Scenes/Odd.scene", EntryType::Scene,
      BytesOf(R"({"objects": [{"name": [{"a": 1}], "layer": 1e300}, {"name": "OddRoot"}]})"));
  Add(writer, "Assets/Res/Prefabs/Odd.prefab", EntryType::SceneObjectTemplate,
      BytesOf(R"({"name": [{"a": 1}], "root": {"name": [{"a": 1}], "children": [{"layer": 1e300}]}})"));
  const std::filesystem::path file = dir_ / "malformed.bundle";
  ASSERT_TRUE(writer.Write(file));
  // This writer got no leading block, so the bundle starts at offset 0, not at 16 as in the
  // fixture's file.
  auto opened = AssetBundle::Open(file, 0);
  ASSERT_TRUE(opened) << opened.error();
  AssetBundle& bundle = **opened;
  // Hall replaces the engine's start scene and serves as the known state. Later checks look at
  // whether HallRoot is still there.
  ASSERT_TRUE(
      Loaded<SceneAsset>(bundle, "Assets/Res/Scenes/Hall.scene", AssetType::Scene)->Load(engine.scenes(), false));

  // Cannot become a scene: the current one stays loaded and active.
  auto none = Loaded<SceneAsset>(bundle, "Assets/Res/Scenes/NoObjects.scene", AssetType::Scene);
  // The file must be refused before the current scene is unloaded, or the engine would be left
  // with neither scene.
  auto refused = none->Load(engine.scenes(), false);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "a scene file needs an \"objects\" array");
  EXPECT_EQ(engine.scenes().activeScene().name(), "Hall");
  EXPECT_NE(engine.scenes().FindObject("HallRoot"), nullptr);

  // Wrong member types: problem lines, and the rest of the scene replaces the current one.
  auto odd = Loaded<SceneAsset>(bundle, "Assets/Res/Scenes/Odd.scene", AssetType::Scene);
  // Clearing the log makes the first error below one that comes from loading Odd.
  log.Clear();
  auto oddLoaded = odd->Load(engine.scenes(), false);
  ASSERT_TRUE(oddLoaded) << oddLoaded.error();
  Scene* loaded = *oddLoaded;
  ASSERT_FALSE(log.Errors().empty());
  // A problem line names the scene and the place in the file, here member "name" of the first
  // object.
  EXPECT_EQ(log.Errors().front(), "Scene Odd: objects[0].name: expected a string");
  EXPECT_EQ(&engine.scenes().activeScene(), loaded);
  EXPECT_NE(loaded->Find("OddRoot"), nullptr);
  // The load was not additive, so the earlier scene and its object are gone once Odd has been
  // accepted.
  EXPECT_EQ(engine.scenes().FindObject("HallRoot"), nullptr);

  std::vector<std::string> problems;
  auto card = Loaded<SceneObjectTemplate>(bundle, "Assets/Res/Prefabs/Odd.prefab");
  SceneObject* made = card->Instantiate(engine.scenes().activeScene(), nullptr, &problems);
  ASSERT_NE(made, nullptr);
  // A name that cannot be read falls back to "Object", and the instance is still created.
  EXPECT_EQ(made->name(), "Object");
  // The lines follow the tree, root first and then its child. The unreadable name at the top of
  // the template adds no line of its own. The number written as 1e300 is reported as 1e+300.
  EXPECT_EQ(problems, (std::vector<std::string>{"root.name: expected a string",
                                                "root.children[0].layer: number out of range: 1e+300"}));
}
