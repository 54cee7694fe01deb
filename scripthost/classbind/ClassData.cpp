/*
 * Reads class data and its fields from authored JSON. Both readers walk the object's keys through
 * ForEachKey, hand a known key to the reader of its member's type, and return false for an unknown
 * one so that it gets reported. A key that is absent leaves its member as it was, so the struct's
 * defaults stand, such as activeAfter being true.
 */
#include "scripthost/classbind/ClassData.h"

#include <string_view>

namespace {

// The authored value as text: strings as they stand, numbers and flags in their JSON spelling.
bool ReadText(const nlohmann::json& v, std::string& out) {
  // Null, arrays and objects fail and leave `out` untouched. A JSON true becomes "true", a
  // spelling ParseBoolField accepts.
  if (v.is_string())
    out = v.get<std::string>();
  else if (v.is_number() || v.is_boolean())
    out = v.dump();
  else
    return false;
  return true;
}

template <class F>
void ForEachKey(const nlohmann::json& v, const engine::FieldContext& ctx, std::string_view what, F&& onKey) {
  if (!v.is_object()) {
    ctx.Problem(std::string("expected an object for ") + std::string(what));
    return;
  }
  for (const auto& [key, value] : v.items())
    if (!onKey(key, value)) ctx.Problem(std::string("unknown key \"") + key + "\" in " + std::string(what));
}

}  // namespace

void engine::FieldValue<scripthost::ClassField>::Read(const nlohmann::json& v, const FieldContext& ctx,
                                                      scripthost::ClassField& out) {
  ForEachKey(v, ctx, "a class field", [&](const std::string& key, const nlohmann::json& value) {
    if (key == "fieldType")
      FieldValue<scripthost::FieldType>::Read(value, ctx, out.fieldType);
    else if (key == "fieldName")
      FieldValue<std::string>::Read(value, ctx, out.fieldName);
    else if (key == "value") {
      // The JSON library's default object type iterates its keys in sorted order, so "fieldName"
      // is read before "value" and the message can name the field whatever the authored order.
      if (!ReadText(value, out.value)) ctx.Problem("expected a text value for field " + out.fieldName);
    } else if (key == "targetObject")
      FieldValue<ObjectRef<SceneObject>>::Read(value, ctx, out.targetObject);
    else
      return false;
    return true;
  });
  // ForEachKey has already reported a non-object, hence the is_object test. An explicit empty name
  // counts as missing.
  if (v.is_object() && out.fieldName.empty()) ctx.Problem("a class field without \"fieldName\"");
}

void engine::FieldValue<scripthost::ClassData>::Read(const nlohmann::json& v, const FieldContext& ctx,
                                                     scripthost::ClassData& out) {
  ForEachKey(v, ctx, "class data", [&](const std::string& key, const nlohmann::json& value) {
    if (key == "classNamespace")
      FieldValue<std::string>::Read(value, ctx, out.classNamespace);
    else if (key == "className")
      FieldValue<std::string>::Read(value, ctx, out.className);
    else if (key == "activeAfter")
      FieldValue<bool>::Read(value, ctx, out.activeAfter);
    else if (key == "fields")
      FieldValue<scripthost::FieldList>::Read(value, ctx, out.fields);
    else
      return false;
    return true;
  });
  if (v.is_object() && out.className.empty()) ctx.Problem("class data without \"className\"");
}
