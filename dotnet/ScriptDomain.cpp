/*
 * Runs managed code in its own Mono application domain and converts values on the way in and out.
 * Create starts the runtime, makes the domain and opens the host assemblies; LoadAssembly then
 * adds one module and indexes its types by full name. A call by name resolves the type and method,
 * turns its ScriptValue arguments into the pointer array Mono takes, runs through Call and
 * converts the boxed result back. A Scope makes the domain current around such work and then
 * restores the previous one, while Publish leaves the domain current.
 */
#include "dotnet/ScriptDomain.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/tokentype.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>

#include "dotnet/HostCall.h"
#include "dotnet/HostServices.h"
#include "dotnet/MonoRuntime.h"

namespace dotnet {
namespace {
// Shared by domain names and module image names, so the two number one sequence: a first Create
// with the default options makes "HotFix-1", and a LoadAssembly right after it opens
// "HotFix-2.dll".
std::atomic<int> loadCounter{0};

// Native storage for one call's arguments: the runtime takes a pointer per argument, to the value for
// value types and the object itself for references.
class CallArguments {
 public:
  CallArguments(MonoDomain* domain, std::span<const ScriptValue> args) {
    for (const auto& arg : args) pointers_.push_back(Place(domain, arg));
  }
  void** data() { return pointers_.empty() ? nullptr : pointers_.data(); }
  int count() const { return static_cast<int>(pointers_.size()); }

 private:
  // Adds a slot even for null, string and object arguments, which leave it unused. The returned
  // pointer may point into that slot, so the CallArguments object must outlive the call.
  void* Place(MonoDomain* domain, const ScriptValue& arg) {
    auto& slot = slots_.emplace_back();
    return std::visit(
        [&](const auto& v) -> void* {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return nullptr;
          } else if constexpr (std::is_same_v<T, std::string>) {
            return mono_string_new_len(domain, v.data(), static_cast<unsigned>(v.size()));
          } else if constexpr (std::is_same_v<T, ManagedRef>) {
            return v.object;
          } else if constexpr (std::is_same_v<T, bool>) {
            slot.boolean = v ? 1 : 0;
            return &slot.boolean;
          } else {
            static_assert(sizeof(T) <= sizeof(slot.raw));
            // The numeric types end up here. An int fills the first 4 of the 8 bytes, a long or a
            // double fills them all.
            std::memcpy(slot.raw, &v, sizeof(T));
            return slot.raw;
          }
        },
        arg);
  }
  union Slot {
    MonoBoolean boolean;
    alignas(8) unsigned char raw[8];
  };
  std::deque<Slot> slots_;  // stable addresses
  std::vector<void*> pointers_;
};

// A boxed value passed for a value-type parameter goes in as its unboxed storage.
void UnboxValueArguments(MonoMethod* method, std::span<const ScriptValue> args, void** pointers) {
  MonoMethodSignature* signature = mono_method_signature(method);
  void* iterator = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    MonoType* type = mono_signature_get_params(signature, &iterator);
    // The signature has run out of parameters, so the remaining pointers stay as they were placed.
    if (!type) return;
    const auto* ref = std::get_if<ManagedRef>(&args[i]);
    // The parameter's type decides, not just the argument's: a boxed struct goes in unboxed for a
    // struct parameter but stays a box for an object parameter. A null reference keeps its null
    // pointer.
    if (ref && ref->object && !mono_type_is_reference(type) && !mono_type_is_byref(type) &&
        mono_class_is_valuetype(mono_object_get_class(ref->object)))
      pointers[i] = mono_object_unbox(ref->object);
  }
}

// Mono returns value types boxed, so the class of the box selects the conversion. Classes are
// compared exactly: a boxed byte or enum matches none of them and comes back as a ManagedRef to
// its box. A void method and a null result both give monostate.
ScriptValue ToScriptValue(MonoObject* result) {
  if (!result) return std::monostate{};
  MonoClass* type = mono_object_get_class(result);
  void* raw = mono_class_is_valuetype(type) ? mono_object_unbox(result) : nullptr;
  if (type == mono_get_boolean_class()) return *static_cast<MonoBoolean*>(raw) != 0;
  if (type == mono_get_int32_class()) return *static_cast<std::int32_t*>(raw);
  if (type == mono_get_int64_class()) return *static_cast<std::int64_t*>(raw);
  if (type == mono_get_single_class()) return *static_cast<float*>(raw);
  if (type == mono_get_double_class()) return *static_cast<double*>(raw);
  if (type == mono_get_string_class()) return ToUtf8(reinterpret_cast<MonoString*>(result));
  return ManagedRef{result};
}
}  // namespace

ScriptDomain::Scope::Scope(const ScriptDomain& domain) : previous_(mono_domain_get()) {
  if (previous_ != domain.domain_) mono_domain_set(domain.domain_, false);
}

ScriptDomain::Scope::~Scope() {
  // A thread that had no current domain has nothing to go back to, so the scope's domain stays
  // current there. The destructor of ScriptDomain allows for this.
  if (previous_ && previous_ != mono_domain_get()) mono_domain_set(previous_, false);
}

engine::Expected<std::unique_ptr<ScriptDomain>> ScriptDomain::Create(const Options& options) {
  using Result = engine::Expected<std::unique_ptr<ScriptDomain>>;
  if (engine::Expected<MonoDomain*> root = MonoRuntime::EnsureStarted(); !root) return Result::Failure(root.error());
  HostServices::Register();
  std::string name = options.name + "-" + std::to_string(++loadCounter);
  MonoDomain* domain = mono_domain_create_appdomain(name.data(), nullptr);
  if (!domain) return Result::Failure("the runtime could not create the domain " + name);
  // From here the unique_ptr owns the domain, so a failed return below unloads it. The scope is
  // declared later and is therefore destroyed first, which restores the previous domain before the
  // unload.
  std::unique_ptr<ScriptDomain> created(new ScriptDomain(domain));
  Scope scope(*created);
  for (const auto& path : options.hostAssemblies) {
    MonoAssembly* assembly = mono_domain_assembly_open(domain, path.c_str());
    if (!assembly) return Result::Failure("cannot load the host assembly " + path.string());
    created->hostImages_.push_back(mono_assembly_get_image(assembly));
  }
  // Built after the host images are in place, so that a FindType made through the domain can
  // already see the host types.
  created->proxies_ = std::make_unique<ProxyTable>(*created);
  created->components_ = std::make_unique<ComponentDispatch>(*created);
  return created;
}

ScriptDomain::ScriptDomain(MonoDomain* domain) : domain_(domain) {
  // The resolver keeps a bare this. That holds because delegates_ is a member and the domain can
  // be neither copied nor moved.
  delegates_.SetTypeResolver([this](const std::string& fullName) { return FindType(fullName); });
}

ScriptDomain::~ScriptDomain() {
  // Destroying a replaced domain must not clear the pointer to the newer one that was published
  // since.
  if (current_ == this) current_ = nullptr;
  if (mono_domain_get() == domain_) mono_domain_set(MonoRuntime::RootDomain(), false);
  // Expires the life tokens first, so whoever checks one during the rest of the teardown already
  // sees the domain as gone.
  life_.reset();
  components_.reset();
  {
    Scope scope(*this);
    proxies_.reset();  // frees the handles while their domain still exists
  }
  // Checked again because the scope above leaves this domain current when the thread had none
  // before. The thread has to be out of the domain before it is unloaded.
  if (mono_domain_get() == domain_) mono_domain_set(MonoRuntime::RootDomain(), false);
  mono_domain_unload(domain_);
}


// The published domain also stays the runtime's current one, so that whatever the runtime resolves
// lazily (a module's references to the host assembly) resolves in it.
void ScriptDomain::Publish() {
  current_ = this;
  onHostThread = true;
  mono_domain_set(domain_, false);
}

engine::Status ScriptDomain::LoadAssembly(std::span<const std::uint8_t> bytes) {
  using engine::Status;
  // moduleImage_ is set only once the assembly has loaded, so a failed attempt does not trip this
  // check.
  if (moduleImage_) return Status::Failure("the domain already holds a module");
  if (bytes.empty()) return Status::Failure("the module image is empty (0 bytes)");
  Scope scope(*this);
  // Each load gets its own image name: the runtime would hand back an open image of the same name.
  std::string name = "HotFix-" + std::to_string(++loadCounter) + ".dll";
  MonoImageOpenStatus status = MONO_IMAGE_OK;
  MonoImage* image = mono_image_open_from_data_with_name(
      reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data())), static_cast<std::uint32_t>(bytes.size()),
      /*need_copy=*/1, &status, /*refonly=*/0, name.c_str());
  if (!image || status != MONO_IMAGE_OK)
    return Status::Failure("not a loadable .NET assembly (" + std::to_string(bytes.size()) +
                           " bytes): " + mono_image_strerror(status));
  MonoAssembly* assembly = mono_assembly_load_from_full(image, name.c_str(), &status, 0);
  mono_image_close(image);  // the assembly keeps its own reference
  if (!assembly || status != MONO_IMAGE_OK)
    return Status::Failure("the assembly image does not load (" + std::to_string(bytes.size()) +
                           " bytes): " + mono_image_strerror(status));
  // Must be set before CollectModuleTypes, which reads the type table of this image.
  moduleImage_ = mono_assembly_get_image(assembly);
  delegates_.moduleImages().Add(moduleImage_);
  CollectModuleTypes();
  return Status::Ok();
}

std::string ScriptDomain::FullName(MonoClass* type) {
  // Builds the name from the inside out: for Inner nested in Outer it goes from "Inner" to
  // "Outer+Inner" to "Ns.Outer+Inner". The namespace comes from the outermost class because
  // metadata leaves it empty on nested types.
  if (!type) return {};
  std::string name = mono_class_get_name(type);
  MonoClass* outer = type;
  while (MonoClass* nesting = mono_class_get_nesting_type(outer)) {
    name = std::string(mono_class_get_name(nesting)) + "+" + name;
    outer = nesting;
  }
  std::string space = mono_class_get_namespace(outer);
  return space.empty() ? name : space + "." + name;
}

void ScriptDomain::CollectModuleTypes() {
  const MonoTableInfo* table = mono_image_get_table_info(moduleImage_, MONO_TABLE_TYPEDEF);
  int rows = mono_table_info_get_rows(table);
  for (int row = 2; row <= rows; ++row) {  // row 1 is the <Module> pseudo type
    // A type token is the table's tag combined with the 1-based row. Nested types have rows of
    // their own, so they are indexed too. A class that cannot be resolved is skipped, and for a
    // repeated name the first row stays.
    if (MonoClass* type = mono_class_get(moduleImage_, MONO_TOKEN_TYPE_DEF | row))
      loadedTypes_.emplace(FullName(type), type);
  }
}

namespace {
// Looks one level down; deeper nesting is handled by the caller's loop.
MonoClass* NestedType(MonoClass* outer, std::string_view name) {
  void* iterator = nullptr;
  while (MonoClass* nested = mono_class_get_nested_types(outer, &iterator))
    if (name == mono_class_get_name(nested)) return nested;
  return nullptr;
}

// "Ns.Outer+Inner" in one image; also "Ns.Outer.Inner", as delegate type names print nesting.
MonoClass* TypeInImage(MonoImage* image, std::string_view fullName) {
  std::string_view outerName = fullName.substr(0, fullName.find('+'));
  auto dot = outerName.rfind('.');
  std::string space(dot == std::string_view::npos ? std::string_view() : outerName.substr(0, dot));
  std::string name(dot == std::string_view::npos ? outerName : outerName.substr(dot + 1));
  MonoClass* type = mono_class_from_name(image, space.c_str(), name.c_str());
  // For "Ns.Outer+Inner" the lookup above finds Outer in Ns. The loop then starts at the '+' at
  // index 8, takes "Inner" up to the end at 14 and stops. A missing level makes type null and ends
  // the loop.
  for (std::size_t at = outerName.size(); type && at < fullName.size();) {
    std::size_t next = std::min(fullName.find('+', at + 1), fullName.size());
    type = NestedType(type, fullName.substr(at + 1, next - at - 1));
    at = next;
  }
  // Dotted nesting: "Ns.Outer.Inner" was first tried as Inner in the namespace "Ns.Outer". Now
  // "Ns.Outer" is resolved as a type and Inner is sought inside it. The recursion drops one dotted
  // part at a time, so it ends when no dot is left.
  if (!type && dot != std::string_view::npos && fullName.find('+') == std::string_view::npos)
    if (MonoClass* outer = TypeInImage(image, fullName.substr(0, dot)))
      type = NestedType(outer, fullName.substr(dot + 1));
  return type;
}
}  // namespace

MonoClass* ScriptDomain::FindType(std::string_view fullName) const {
  // Module types match only in the '+' spelling that FullName produces; host images also accept
  // the dotted form.
  if (auto it = loadedTypes_.find(fullName); it != loadedTypes_.end()) return it->second;
  for (MonoImage* image : hostImages_)
    if (MonoClass* type = TypeInImage(image, fullName)) return type;
  return nullptr;
}

MonoClass* ScriptDomain::FindHostTypeFirst(std::string_view fullName) const {
  for (MonoImage* image : hostImages_)
    if (MonoClass* type = TypeInImage(image, fullName)) return type;
  return FindType(fullName);
}

bool ScriptDomain::IsModuleClass(MonoClass* type) const {
  return type && moduleImage_ && mono_class_get_image(type) == moduleImage_;
}

MonoMethod* ScriptDomain::FindMethod(MonoClass* type, std::string_view name, int argCount) {
  // Mono needs a terminated string, which a string_view does not promise.
  std::string text(name);
  for (; type; type = mono_class_get_parent(type))
    if (MonoMethod* method = mono_class_get_method_from_name(type, text.c_str(), argCount)) return method;
  return nullptr;
}

MonoObject* ScriptDomain::Call(MonoMethod* method, MonoObject* instance, void** params, ManagedError* error) {
  Scope scope(*this);
  MonoObject* thrown = nullptr;
  MonoObject* result = mono_runtime_invoke(method, instance, params, &thrown);
  if (thrown) {
    if (error) *error = ManagedError::From(thrown);
    return nullptr;
  }
  // Clears an error left from earlier use, so an empty type tells callers that nothing was thrown.
  // The result cannot tell them, since a void method also returns null.
  if (error) *error = {};
  return result;
}

MonoObject* ScriptDomain::CreateInstance(std::string_view typeName, ManagedError* error) {
  Scope scope(*this);
  MonoClass* type = FindType(typeName);
  if (!type) {
    if (error) *error = ManagedError::Native("type " + std::string(typeName) + " not found");
    return nullptr;
  }
  MonoObject* object = mono_object_new(domain_, type);
  MonoMethod* constructor = FindMethod(type, ".ctor", 0);
  // The search climbs to base classes, so a type with just a one-argument constructor would yield
  // the one of System.Object. Running that would leave the object's own part uninitialized.
  if (!constructor || mono_method_get_class(constructor) != type) {
    if (error) *error = ManagedError::Native(std::string(typeName) + " has no parameterless constructor");
    return nullptr;
  }
  ManagedError thrown;
  Call(constructor, object, nullptr, &thrown);
  if (!thrown.type.empty()) {
    if (error) *error = thrown;
    return nullptr;
  }
  return object;
}

bool ScriptDomain::Invoke(std::string_view typeName, std::string_view method, MonoObject* instance,
                          std::span<const ScriptValue> args, ScriptValue* result, ManagedError* error) {
  Scope scope(*this);
  MonoClass* type = FindType(typeName);
  if (!type) {
    if (error) *error = ManagedError::Native("type " + std::string(typeName) + " not found");
    return false;
  }
  MonoMethod* target = FindMethod(type, method, static_cast<int>(args.size()));
  if (!target) {
    if (error)
      *error = ManagedError::Native("method " + std::string(typeName) + "." + std::string(method) + " with " +
                                    std::to_string(args.size()) + " arguments not found");
    return false;
  }
  // Picks the override for the object's actual class, as invoking the method directly would run
  // the one found by name.
  if (instance) target = mono_object_get_virtual_method(instance, target);
  CallArguments call(domain_, args);
  UnboxValueArguments(target, args, call.data());
  ManagedError thrown;
  MonoObject* returned = Call(target, instance, call.data(), &thrown);
  if (!thrown.type.empty()) {
    if (error) *error = thrown;
    return false;
  }
  if (result) *result = ToScriptValue(returned);
  return true;
}

engine::Status ScriptDomain::Invoke(std::string_view typeName, std::string_view method,
                                    std::span<const ScriptValue> args) {
  ManagedError failure;
  // Passes a null instance, so the target has to be static, and drops the returned value.
  if (Invoke(typeName, method, nullptr, args, nullptr, &failure)) return engine::Status::Ok();
  return engine::Status::Failure(failure.Text());
}

}  // namespace dotnet
