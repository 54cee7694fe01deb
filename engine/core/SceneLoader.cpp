#include "engine/core/SceneLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"

namespace engine {

struct SceneLoader::Pending {
  Component* component;
  const ComponentType* type;
  const nlohmann::json* fields;
  std::string where;
};

namespace {

class LoadContext final : public FieldContext {
 public:
  LoadContext(const std::vector<SceneObject*>& tops, const ComponentRegistry& registry,
              std::vector<std::string>& problems)
      : tops_(tops), registry_(registry), problems_(problems) {}

  SceneObject* ResolveObject(std::string_view path) const override {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* top : tops_) {
      if (top->name() != first) continue;
      if (slash == std::string_view::npos) return top;
      if (PlacementNode* node = top->placement().Find(path.substr(slash + 1))) return &node->sceneObject();
    }
    return nullptr;
  }
  const ComponentType* FindType(std::string_view name) const override { return registry_.Find(name); }
  void Problem(std::string message) const override { problems_.push_back(where + ": " + message); }

  std::string where;

 private:
  const std::vector<SceneObject*>& tops_;
  const ComponentRegistry& registry_;
  std::vector<std::string>& problems_;
};

Vector3 ReadVector(const nlohmann::json& node, const char* key, Vector3 fallback) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() < 2) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : 0.0f};
}

}  // namespace

SceneObject& SceneLoader::Build(const nlohmann::json& node, Scene& scene, SceneObject* parent,
                                std::vector<Pending>& pending, std::vector<std::string>& problems) {
  std::string name = node.value("name", std::string("Object"));
  SceneObject& object = parent ? parent->CreateChild(name) : scene.CreateObject(name);
  object.set_layer(node.value("layer", 0));
  object.set_hideFlags(static_cast<HideFlags>(node.value("hideFlags", 0)));
  object.placement().set_localPosition(ReadVector(node, "position", Vector3::Zero()));
  object.placement().set_localEulerAngles(ReadVector(node, "rotation", Vector3::Zero()));
  object.placement().set_localScale(ReadVector(node, "scale", Vector3::One()));
  object.SetActive(node.value("active", true));
  object.set_authoredDocument(std::make_shared<const nlohmann::json>(node));

  static const nlohmann::json kNone = nlohmann::json::array();
  auto listOf = [&](const char* key) -> const nlohmann::json& {
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? *it : kNone;
  };
  // References into `node` are kept until the fields are set, so iterate the document itself.
  for (const auto& c : listOf("components")) {
    std::string typeName = c.value("type", std::string());
    const ComponentType* type = registry_.Find(typeName);
    if (!type) {
      problems.push_back(name + ": unknown component type \"" + typeName + "\"");
      continue;
    }
    Component& component = object.AttachComponent(type->create(), false);
    component.set_enabled(c.value("enabled", true));
    auto fields = c.find("fields");
    if (fields != c.end() && fields->is_object())
      pending.push_back({&component, type, &*fields, name + "." + typeName});
  }
  for (const auto& child : listOf("children")) Build(child, scene, &object, pending, problems);
  return object;
}

void SceneLoader::Finish(std::vector<SceneObject*>& tops, std::vector<Pending>& pending,
                         std::vector<std::string>& problems) {
  LoadContext ctx(tops, registry_, problems);
  for (const Pending& p : pending) {
    for (const auto& [field, value] : p.fields->items()) {
      ctx.where = p.where + "." + field;
      auto setter = p.type->fields.find(field);
      if (setter == p.type->fields.end()) {
        ctx.Problem("unknown field");
        continue;
      }
      try {
        setter->second(*p.component, value, ctx);
      } catch (const nlohmann::json::exception& e) {
        ctx.Problem(e.what());
      }
    }
  }
  for (SceneObject* top : tops) top->ActivateComponents();
}

bool SceneLoader::LoadInto(Scene& scene, const nlohmann::json& doc, std::vector<std::string>& problems) {
  auto objects = doc.find("objects");
  if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
    problems.push_back("a scene file needs an \"objects\" array");
    return false;
  }
  std::vector<Pending> pending;
  std::vector<SceneObject*> tops;
  for (const auto& node : *objects) tops.push_back(&Build(node, scene, nullptr, pending, problems));
  Finish(tops, pending, problems);
  return true;
}

SceneObject* SceneLoader::Instantiate(const nlohmann::json& templateDoc, Scene& scene, SceneObject* parent,
                                      std::vector<std::string>& problems) {
  auto root = templateDoc.find("root");
  if (!templateDoc.is_object() || root == templateDoc.end() || !root->is_object()) {
    problems.push_back("a template needs a \"root\" object");
    return nullptr;
  }
  std::vector<Pending> pending;
  SceneObject& object = Build(*root, scene, parent, pending, problems);
  std::vector<SceneObject*> tops{&object};
  Finish(tops, pending, problems);
  return &object;
}

}  // namespace engine
