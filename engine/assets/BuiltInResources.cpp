/*
 * Loads templates and pictures from the package's Resources folder and caches them. The loaders go
 * through Find, which checks the path and file size, calls the matching reader and stores the
 * outcome under path plus extension. Load and LoadIfPresent first look at which files exist to
 * pick the kind. The readers log their own failures and return null, which Find caches like a
 * result.
 */
#include "engine/assets/BuiltInResources.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/FileBytes.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// A relative path of plain names: no root, no "." or ".." step, no empty step.
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string_view::npos)
    return false;
  for (const auto& step : std::filesystem::path(path))
    if (step.empty() || step == "." || step == "..") return false;
  return true;
}

std::string NameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<Asset> ReadTemplate(const std::string& path, const std::filesystem::path& file) {
  auto text = ReadFileText(file);
  if (!text) {
    log::Error("built-in resource " + path + ": " + text.error());
    return nullptr;
  }
  // With exceptions off, invalid JSON comes back as a discarded value, which the next check
  // catches.
  auto document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("root")) {
    log::Error("built-in resource " + path + ": not a scene object template");
    return nullptr;
  }
  return std::make_shared<SceneObjectTemplate>(NameOf(path), path, std::move(document));
}

std::shared_ptr<Asset> ReadSprite(const std::string& path, const std::filesystem::path& file) {
  auto bytes = ReadFileBytes(file);
  auto pixels = bytes ? DecodeImage(*bytes) : Expected<TexturePixels>::Failure(bytes.error());
  if (!pixels) {
    log::Error("built-in resource " + path + ": " + pixels.error());
    return nullptr;
  }
  // Taken before the pixels are moved into the texture below; a 64 by 32 image gives the rectangle
  // 0, 0, 64, 32.
  const Rect whole{0, 0, static_cast<float>(pixels->width), static_cast<float>(pixels->height)};
  auto texture = std::make_shared<Texture>(NameOf(path), path, std::move(*pixels));
  return std::make_shared<Sprite>(NameOf(path), path, std::move(texture), whole, Vector2{0.5f, 0.5f});
}

}  // namespace

BuiltInResources::BuiltInResources(Engine& engine) : engine_(engine) {}

BuiltInResources& BuiltInResources::Current() { return Engine::Current().service<BuiltInResources>(); }

std::shared_ptr<SceneObjectTemplate> BuiltInResources::LoadTemplate(std::string_view path) {
  // The downcast holds because this extension is paired only with ReadTemplate, so a value cached
  // under such a key is a template or null.
  return std::static_pointer_cast<SceneObjectTemplate>(Find(path, ".template.json", ReadTemplate));
}

std::shared_ptr<Sprite> BuiltInResources::LoadSprite(std::string_view path) {
  return std::static_pointer_cast<Sprite>(Find(path, ".png", ReadSprite));
}

std::shared_ptr<Asset> BuiltInResources::Load(std::string_view path) {
  const auto file = engine_.app().packagePath / "Resources" / std::string(path);
  std::error_code ec;
  // The path check comes first, so a malformed path is not probed on disk; it goes on to
  // LoadSprite, where Find refuses and logs it.
  if (IsPlainRelativePath(path) && std::filesystem::exists(file.string() + ".template.json", ec))
    return LoadTemplate(path);
  return LoadSprite(path);
}

std::shared_ptr<Asset> BuiltInResources::LoadIfPresent(std::string_view path, AssetType requested) {
  if (!IsPlainRelativePath(path)) return nullptr;
  const auto file = engine_.app().packagePath / "Resources" / std::string(path);
  std::error_code ec;
  const bool isTemplate = std::filesystem::is_regular_file(file.string() + ".template.json", ec);
  // The extension is appended rather than substituted, so a dot in the name survives: a.b is
  // looked up as a.b.png.
  const bool isPicture = std::filesystem::is_regular_file(file.string() + ".png", ec);
  switch (requested) {
    case AssetType::Any:
      if (isTemplate) return LoadTemplate(path);
      return isPicture ? LoadSprite(path) : nullptr;
    case AssetType::SceneObjectTemplate:
      return isTemplate ? LoadTemplate(path) : nullptr;
    case AssetType::Sprite:
      return isPicture ? LoadSprite(path) : nullptr;
    case AssetType::Texture:
      // The texture comes from the cached sprite, so sprite and texture requests for one path
      // share it.
      if (auto sprite = isPicture ? LoadSprite(path) : nullptr) return sprite->texture();
      return nullptr;
    default:
      return nullptr;
  }
}

std::shared_ptr<Asset> BuiltInResources::Find(std::string_view path, std::string_view extension, const Reader& read) {
  const std::string key = std::string(path) + std::string(extension);
  if (auto found = loaded_.find(key); found != loaded_.end()) return found->second;
  std::shared_ptr<Asset> asset;
  // Joining an absolute path would drop the package folder, and .. steps would climb out of it, so
  // this runs before the file path is built.
  if (!IsPlainRelativePath(path)) {
    log::Error("built-in resource path refused: " + std::string(path));
  } else {
    const auto file = engine_.app().packagePath / "Resources" / key;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
      log::Error("built-in resource not found: " + std::string(path));
    else if (size > kMaxFileBytes)
      log::Error("built-in resource " + std::string(path) + " is larger than " + std::to_string(kMaxFileBytes) +
                 " bytes");
    else
      asset = read(std::string(path), file);
  }
  // Failures are stored as null too, so later calls return at the lookup above without logging or
  // reading again; a file added afterwards is not noticed.
  loaded_.emplace(key, asset);
  return asset;
}

}  // namespace engine
