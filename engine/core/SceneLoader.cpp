/*
 * Turns a JSON document into live scene objects in two stages. Build walks the objects
 * recursively, creating each one and attaching its components unactivated, and queues their
 * "fields" as Pending entries. Finish then applies the queued fields and only afterwards activates
 * the components, so a reference can point at an object that comes later in the document. The
 * document must stay unchanged and in place until Finish has applied the fields, because the queue
 * points into it. Faults in single members are collected as text in `problems` while loading goes
 * on; only a wrong outer shape or too deep nesting stops it.
 */
#include "engine/core/SceneLoader.h"

#include <exception>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/Scene.h"

namespace engine {

// A component whose field values wait for Finish. `fields` points into the caller's document and
// `component` at an object owned by the scene, so both must outlive the field-setting loop.
struct SceneLoader::Pending {
  Component* component;
  const ComponentType* type;
  const nlohmann::json* fields;
  std::string path;     // JSON path of "fields"
  std::string subject;  // "Type on Object", for the problem lines
};

namespace {

using Json = nlohmann::json;

// What field setters see while Finish runs: name lookup limited to the objects just loaded, and a
// problem sink that puts `where` before each message. Finish must set `where` before each setter
// call.
class LoadContext final : public FieldContext {
 public:
  LoadContext(const std::vector<SceneObject*>& tops, const ComponentRegistry& registry,
              std::vector<std::string>& problems)
      : tops_(tops), registry_(registry), problems_(problems) {}

  SceneObject* ResolveObject(std::string_view path) const override {
    size_t slash = path.find('/');
    // For "Door/Frame/Handle" this is "Door", and "Frame/Handle" is looked up below it. Without a
    // slash the count is npos, so the whole path is the first name.
    std::string_view first = path.substr(0, slash);
    for (SceneObject* top : tops_) {
      if (top->name() != first) continue;
      if (slash == std::string_view::npos) return top;
      // When the rest of the path is not found here, the loop goes on, so a later top with the
      // same name still gets its turn.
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

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
std::string Member(const std::string& path, const char* key) { return path + "." + key; }

// Reads the members of one object of the file; a member of the wrong shape is a problem line and
// reads as absent.
class NodeReader {
 public:
  // Keeps references only, so the node, the path string and the problem list must outlive the
  // reader.
  NodeReader(const Json& node, const std::string& path, std::vector<std::string>& problems)
      : node_(node), path_(path), problems_(problems) {}

  const Json* Find(const char* key) const {
    auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
  }
  void Problem(const char* key, const std::string& message) const {
    problems_.push_back(Member(path_, key) + ": " + message);
  }

  // The type test runs before get<T>(), which would throw on a mismatch. An absent member is
  // silent; a wrong one adds a problem line. Both give nullopt, and the caller's fallback applies.
  template <class T>
  std::optional<T> Get(const char* key, bool (Json::*isType)() const, const char* expected) const {
    const Json* v = Find(key);
    if (!v) return std::nullopt;
    if (!((*v).*isType)()) {
      Problem(key, std::string("expected ") + expected);
      return std::nullopt;
    }
    return v->get<T>();
  }
  std::string String(const char* key, std::string fallback) const {
    return Get<std::string>(key, &Json::is_string, "a string").value_or(std::move(fallback));
  }
  bool Bool(const char* key, bool fallback) const {
    return Get<bool>(key, &Json::is_boolean, "true or false").value_or(fallback);
  }
  std::int32_t Int(const char* key, std::int32_t fallback) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    // Any JSON number passes this test; a value that does not convert to 32 bits comes back empty
    // below, is reported and gives the fallback.
    if (!v->is_number()) {
      Problem(key, "expected a number");
      return fallback;
    }
    const std::optional<std::int32_t> number = detail::NumberAs<std::int32_t>(*v);
    if (!number) Problem(key, "number out of range: " + v->dump());
    return number.value_or(fallback);
  }
  Vector3 Vector(const char* key, Vector3 fallback) const {
    const Json* v = Find(key);
    // A two-element array leaves z at this 0 rather than at the fallback's z: [4, 5] reads as (4,
    // 5, 0).
    float xyz[3] = {0, 0, 0};
    if (!v) return fallback;
    if (!detail::ReadFloats(*v, 2, 3, xyz)) {
      Problem(key, "expected [x, y] or [x, y, z] with numbers in the float range");
      return fallback;
    }
    return {xyz[0], xyz[1], xyz[2]};
  }
  const Json& List(const char* key) const {
    // Static, because the function returns a reference that must stay valid after the call when
    // the member is absent or not an array.
    static const Json kNone = Json::array();
    const Json* v = Find(key);
    if (!v) return kNone;
    if (!v->is_array()) {
      Problem(key, "expected an array");
      return kNone;
    }
    return *v;
  }

 private:
  const Json& node_;
  const std::string& path_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::size_t SceneLoader::MaxNestingFrom(const nlohmann::json& settings) {
  return NestingLimitSetting(settings, "scene", kDefaultMaxNesting);
}

// Creates one object and, through recursion, its subtree, parents before children. Returns null
// only for a node that is not an object; such a child is reported and skipped while its siblings
// still load. No component is activated here.
SceneObject* SceneLoader::Build(const Json& node, const std::string& path, Scene& scene, SceneObject* parent,
                                std::vector<Pending>& pending, std::vector<std::string>& problems) {
  if (!node.is_object()) {
    problems.push_back(path + ": expected an object");
    return nullptr;
  }
  NodeReader read(node, path, problems);
  std::string name = read.String("name", "Object");
  // A null parent puts the object at the top level of `scene`; otherwise the child takes its scene
  // from the parent.
  SceneObject& object = parent ? parent->CreateChild(std::move(name)) : scene.CreateObject(std::move(name));
  object.set_layer(read.Int("layer", 0));
  object.set_hideFlags(static_cast<HideFlags>(read.Int("hideFlags", 0)));
  object.placement().set_localPosition(read.Vector("position", Vector3::Zero()));
  object.placement().set_localEulerAngles(read.Vector("rotation", Vector3::Zero()));
  object.placement().set_localScale(read.Vector("scale", Vector3::One()));
  // Done before components and children exist, so switching the object off has no component to
  // notify.
  object.SetActive(read.Bool("active", true));
  // The copy covers the whole subtree and is shared from then on, independent of the caller's
  // document. Every level keeps its own: a grandchild's JSON is held by itself, its parent and its
  // grandparent.
  object.set_authoredDocument(std::make_shared<const nlohmann::json>(node));
  AttachComponents(node, path, object, pending, problems);
  const Json& children = read.List("children");
  const std::string childrenPath = Member(path, "children");
  // Depth is bounded: the whole document was checked against the nesting limit first.
  for (std::size_t i = 0; i < children.size(); ++i)
    Build(children[i], Index(childrenPath, i), scene, &object, pending, problems);
  return &object;
}

void SceneLoader::AttachComponents(const Json& node, const std::string& path, SceneObject& object,
                                   std::vector<Pending>& pending, std::vector<std::string>& problems) {
  // The temporary reader may go at once: List returns a reference into `node` or to its static
  // empty array, not into the reader.
  const Json& components = NodeReader(node, path, problems).List("components");
  const std::string componentsPath = Member(path, "components");
  // References into `node` are kept until the fields are set, so iterate the document itself.
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Json& c = components[i];
    const std::string where = Index(componentsPath, i);
    if (!c.is_object()) {
      problems.push_back(where + ": expected an object");
      continue;
    }
    NodeReader read(c, where, problems);
    const std::string typeName = read.String("type", "");
    const ComponentType* type = registry_.Find(typeName);
    // An unknown type costs only this entry; the remaining components of the object are still
    // attached.
    if (!type) {
      problems.push_back(where + ": unknown component type \"" + typeName + "\" on " + object.name());
      continue;
    }
    // Passing false holds back creation and enabling until Finish has set the fields, so creation
    // code sees the loaded values.
    Component& component = object.AttachComponent(type->create(), false);
    component.set_enabled(read.Bool("enabled", true));
    const Json* fields = read.Find("fields");
    // With "fields" absent or of the wrong shape nothing is queued, and the component stays
    // attached as its type created it.
    if (fields && !fields->is_object())
      read.Problem("fields", "expected an object");
    else if (fields)
      pending.push_back({&component, type, fields, Member(where, "fields"), typeName + " on " + object.name()});
  }
}

// Sets all queued fields of all objects before activating any of them, so creation code can follow
// a reference to another new object and find its fields already applied.
void SceneLoader::Finish(std::vector<SceneObject*>& tops, std::vector<Pending>& pending,
                         std::vector<std::string>& problems) {
  LoadContext ctx(tops, registry_, problems);
  for (const Pending& p : pending) {
    for (const auto& [field, value] : p.fields->items()) {
      // Builds a prefix such as "objects[0].components[1].fields.speed (Mover on Door)", which
      // names both the place in the file and the component.
      ctx.where = p.path + "." + field + " (" + p.subject + ")";
      auto setter = p.type->fields.find(field);
      if (setter == p.type->fields.end()) {
        ctx.Problem("unknown field");
        continue;
      }
      // A setter that throws loses only its own field; the message becomes a problem line and the
      // next field follows.
      try {
        setter->second(*p.component, value, ctx);
      } catch (const std::exception& e) {
        ctx.Problem(e.what());
      }
    }
  }
  // Creation code may destroy other new objects.
  const std::vector<ObjectRef<SceneObject>> made(tops.begin(), tops.end());
  // The references were taken before the first activation, so a top destroyed by an earlier one's
  // creation code reads as null and is skipped.
  for (const auto& top : made)
    if (SceneObject* object = top.get()) object->ActivateComponents();
}

bool SceneLoader::CanLoadScene(const Json& doc, std::vector<std::string>& problems) const {
  // For a document that is not an object, end() only fills the variable; the next test stops at
  // is_object() before looking at it.
  auto objects = doc.is_object() ? doc.find("objects") : doc.end();
  if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
    problems.push_back("a scene file needs an \"objects\" array");
    return false;
  }
  // Checks the entire document, not just "objects", and must pass before Build, whose recursion
  // has no depth check of its own.
  if (!JsonNestingWithin(doc, maxNesting_)) {
    problems.push_back("the scene file is nested more than " + std::to_string(maxNesting_) + " levels deep");
    return false;
  }
  return true;
}

bool SceneLoader::LoadInto(Scene& scene, const Json& doc, std::vector<std::string>& problems) {
  // Repeats the check for callers that did not ask first. A passing check adds no problem lines,
  // so asking twice reports nothing twice.
  if (!CanLoadScene(doc, problems)) return false;
  const Json& objects = doc["objects"];
  std::vector<Pending> pending;
  std::vector<SceneObject*> tops;
  // An entry that is not an object is left out of `tops` but still uses up its index, so later
  // problem paths match positions in the file.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (SceneObject* top = Build(objects[i], Index("objects", i), scene, nullptr, pending, problems))
      tops.push_back(top);
  Finish(tops, pending, problems);
  // True means the document was accepted; `problems` may still hold lines about skipped members.
  return true;
}

SceneObject* SceneLoader::Instantiate(const Json& templateDoc, Scene& scene, SceneObject* parent,
                                      std::vector<std::string>& problems) {
  auto root = templateDoc.is_object() ? templateDoc.find("root") : templateDoc.end();
  if (!templateDoc.is_object() || root == templateDoc.end() || !root->is_object()) {
    problems.push_back("a template needs a \"root\" object");
    return nullptr;
  }
  if (!JsonNestingWithin(templateDoc, maxNesting_)) {
    problems.push_back("the template is nested more than " + std::to_string(maxNesting_) + " levels deep");
    return nullptr;
  }
  std::vector<Pending> pending;
  SceneObject* object = Build(*root, "root", scene, parent, pending, problems);
  // Build cannot return null here, since the root was checked to be an object above. As the only
  // top, it is where reference paths start: their first part must be the root's own name, even
  // when `parent` is given.
  std::vector<SceneObject*> tops{object};
  const ObjectRef<SceneObject> made(object);
  Finish(tops, pending, problems);
  return made.get();  // null when its own creation code destroyed it
}

}  // namespace engine
