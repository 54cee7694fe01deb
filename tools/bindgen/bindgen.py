#!/usr/bin/env python3
"""Generates the host API bindings from one declarative list of host members.

Input: the member list (see README.md next to this file for the row syntax).
Output: the C# declarations the module compiles against (partial classes, enums, the internal-call
glue class and CLRBindings), and the C++ glue: one internal call per member, a boxed by-name entry per
member for the general call path, the native-type map of the proxies, the singleton table and the
function that declares all of it.
"""
import argparse
import os
import re
import sys
from dataclasses import dataclass, field

PRIMITIVES = {
    # C# name: (C++ internal-call type, C# internal-call type, C++ value type, Mono box class)
    "bool": ("MonoBoolean", "bool", "bool", "mono_get_boolean_class()"),
    "int": ("std::int32_t", "int", "std::int32_t", "mono_get_int32_class()"),
    "long": ("std::int64_t", "long", "std::int64_t", "mono_get_int64_class()"),
    "float": ("float", "float", "float", "mono_get_single_class()"),
    "double": ("double", "double", "double", "mono_get_double_class()"),
}


@dataclass
class Crossing:
    """How a parameter of one kind of type crosses. Placeholders: {n} name, {icall} and {csprim} the
    primitive's internal-call types, {native} the C++ type, {cs} the C# type, {full} the managed name,
    {binder} the value binder, {truth} the bool test, {item} a boxed argument."""
    cpp_param: str  # parameter of the C++ internal call
    cpp_convert: str  # statement giving the native value from it
    unbox: str  # the internal call's argument from a boxed argument (general path)
    cs_param: str  # parameter of the C# internal-call declaration
    cs_arg: str  # the C# member's argument to the internal call


# A parameter type of the list: a string the module may pass as null, which the native side
# receives as an empty std::optional.
OPTIONAL_STRING = "string?"

CROSSINGS = {
    "prim": Crossing("{icall} {n}_in", "{native} {n} = {n}_in{truth};",
                     "*static_cast<{icall}*>(mono_object_unbox({item}))", "{csprim} {n}", "{n}"),
    "string": Crossing("MonoString* {n}_in", "std::string {n} = dotnet::ToUtf8({n}_in);",
                       "reinterpret_cast<MonoString*>({item})", "string {n}", "{n}"),
    # A text that may be absent: a null string arrives as std::nullopt instead of "".
    "optstring": Crossing("MonoString* {n}_in",
                          "std::optional<std::string> {n} = {n}_in ? std::optional<std::string>(dotnet::ToUtf8({n}_in)) : std::nullopt;",
                          "reinterpret_cast<MonoString*>({item})", "string {n}", "{n}"),
    "enum": Crossing("std::int32_t {n}_in", "{native} {n} = static_cast<{native}>({n}_in);",
                     "*static_cast<std::int32_t*>(mono_object_unbox({item}))", "int {n}", "(int){n}"),
    "value": Crossing("const {native}* {n}_in", "{native} {n} = {binder}.ToHost({n}_in);",
                      "static_cast<const {native}*>(mono_object_unbox({item}))", "ref {cs} {n}", "ref {n}"),
    "delegate": Crossing("MonoObject* {n}_in", "{native} {n} = dotnet::HoldDelegate<{callable}>({n}_in);",
                         "{item}", "object {n}", "{n}"),
    "listener": Crossing("MonoObject* {n}_in", "auto {n} = dotnet::HoldDelegate<{callable}>({n}_in);",
                         "{item}", "object {n}", "{n}"),
    # A managed array of a value type, copied once into a vector of the native struct (null: empty).
    "valuearray": Crossing("MonoArray* {n}_in", "std::vector<{native}> {n} = dotnet::ValueArrayToHost<{native}>({n}_in);",
                           "reinterpret_cast<MonoArray*>({item})", "{cs} {n}", "{n}"),
    "proxy": Crossing("std::int64_t {n}_in", "{native}* {n} = dotnet::HostArgument<{native}>({n}_in, \"{full}\");",
                      "dotnet::CurrentDomain().proxies().ReadId({item})", "long {n}",
                      "global::Engine.EngineObject.IdOf({n})"),
}


@dataclass
class Result:
    """How a result of one kind of type crosses back. Placeholders: {e} the native expression, {icall}
    the primitive's internal-call type, {box} its box class, {binder} the value binder, {full} the managed
    name, {callable} a delegate's native signature."""
    cpp_type: str  # result type of the C++ internal call ("void": none, or through the result slot)
    cpp_return: str  # statement of the C++ internal call's body
    boxed: str  # the general path's boxed result from `result`
    cs_type: str  # result type of the C# internal-call declaration ("{csprim}" for primitives)


RESULTS = {
    "void": Result("void", "{e};", "nullptr", "void"),
    "prim": Result("{icall}", "return static_cast<{icall}>({e});",
                   "mono_value_box(mono_domain_get(), {box}, &result)", "{csprim}"),
    "string": Result("MonoString*", "return dotnet::ToManaged({e});", "reinterpret_cast<MonoObject*>(result)", "string"),
    "enum": Result("std::int32_t", "return static_cast<std::int32_t>({e});",
                   "mono_value_box(mono_domain_get(), mono_get_int32_class(), &result)", "int"),
    "value": Result("void", "{binder}.ToManaged({e}, result_out);",
                    "mono_value_box(mono_domain_get(), dotnet::CurrentDomain().FindType(\"{full}\"), &result)", "void"),
    "delegate": Result("MonoObject*", "return dotnet::HeldDelegateOf<{callable}>({e});",
                       "reinterpret_cast<MonoObject*>(result)", "object"),
    "proxy": Result("MonoObject*", "return dotnet::CurrentDomain().proxies().ProxyFor({e}, \"{full}\");",
                    "reinterpret_cast<MonoObject*>(result)", "object"),
}


@dataclass
class Param:
    type: str
    name: str


@dataclass
class Member:
    kind: str  # method, property, field, new
    name: str
    type: str = "void"
    params: list = field(default_factory=list)
    static: bool = False
    internal: bool = False
    get: bool = True
    set: bool = False
    expr: str = ""
    setter: str = ""
    line: int = 0
    doc: list = field(default_factory=list)  # the list's comment lines just above the row
    leaf: bool = False  # short, never blocks: called without the runtime's GC-safe transition


@dataclass
class HostClass:
    full: str
    base: str = ""
    native: str = ""
    static: bool = False
    abstract: bool = False
    includes: list = field(default_factory=list)
    members: list = field(default_factory=list)
    singleton: str = ""  # C++ expression giving the instance
    plain: str = ""  # a process-wide plain object (no proxy): C++ expression giving a pointer to it
    events: list = field(default_factory=list)  # event members, expanded (expand_events)
    doc: list = field(default_factory=list)


@dataclass
class HostEnum:
    full: str
    native: str
    values: list
    doc: list = field(default_factory=list)


@dataclass
class HostDelegate:
    full: str
    native: str  # the std::function type of the native slot
    result: str
    params: list  # C# parameter types (primitives and string)
    extern: bool = False  # a delegate type that exists already (System.Action...): not declared here
    line: int = 0
    doc: list = field(default_factory=list)


@dataclass
class ValueType:
    full: str
    native: str
    local: bool = False  # copied by the glue's own binder; the domain registers none for it


class ListError(Exception):
    pass


def parse_params(text, line):
    text = text.strip()
    if not text:
        return []
    out = []
    # Commas inside a generic's angle brackets belong to the type.
    for part in re.split(r",(?![^<]*>)", text):
        bits = part.split()
        if len(bits) != 2:
            raise ListError(f"line {line}: parameter '{part.strip()}' must be '<type> <name>'")
        out.append(Param(bits[0], bits[1]))
    return out


def comment_text(raw):
    """The text of a full-line comment, or None for a row, a blank line or a section rule ("# ---- x ---")."""
    stripped = raw.strip()
    if not stripped.startswith("#"):
        return None
    text = stripped[1:].strip()
    return None if text.startswith("--") else text


def parse(path):
    classes, enums, values, delegates = [], [], [], []
    current = None
    doc = []  # comment lines above the next row; a blank line or a rule ends them
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        text = comment_text(raw)
        if text is not None:
            doc.append(text)
            continue
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("#") else ""
        if not line.strip():
            doc = []
            continue
        row_doc, doc = doc, []
        indented = line[0].isspace()
        words = line.split()
        if not indented:
            current = None
            if words[0] == "value":
                # value Engine.Vector3 native engine::Vector3 [local]
                values.append(ValueType(words[1], words[3], "local" in words[4:]))
            elif words[0] == "delegate":
                m = re.match(r"delegate\s+(\S+)\s+native\s+(.+?)\s+signature\s+(\S+)\s*\((.*?)\)(\s+extern)?$", line)
                if not m:
                    raise ListError(f"line {number}: delegate rows are 'delegate <Name> native <C++> signature <type>(<types>) [extern]'")
                types = [t.strip() for t in m.group(4).split(",") if t.strip()]
                if m.group(3) == "string":
                    raise ListError(f"line {number}: delegates take and return primitives (and take strings) only")
                delegates.append(HostDelegate(m.group(1), m.group(2), m.group(3), types, bool(m.group(5)), number,
                                              row_doc))
            elif words[0] == "enum":
                m = re.match(r"enum\s+(\S+)\s+native\s+(\S+)\s+values\s+(.*)$", line)
                if not m:
                    raise ListError(f"line {number}: enum rows are 'enum <Name> native <C++> values A=0 B=1'")
                vals = [tuple(v.split("=")) for v in m.group(3).split()]
                enums.append(HostEnum(m.group(1), m.group(2), vals, row_doc))
            elif words[0] in ("class", "static"):
                m = re.match(r"(static\s+)?class\s+(\S+)(\s*:\s*(\S+))?(.*)$", line)
                if not m:
                    raise ListError(f"line {number}: bad class row")
                current = HostClass(m.group(2), m.group(4) or "", static=bool(m.group(1)), doc=row_doc)
                rest = m.group(5).split()
                i = 0
                while i < len(rest):
                    key = rest[i]
                    if key == "native":
                        current.native = rest[i + 1]
                        i += 2
                    elif key == "include":
                        current.includes.append(rest[i + 1])
                        i += 2
                    elif key == "abstract":
                        current.abstract = True
                        i += 1
                    elif key == "singleton":
                        current.singleton = " ".join(rest[i + 1:])
                        i = len(rest)
                    elif key == "plain":
                        current.plain = " ".join(rest[i + 1:])
                        i = len(rest)
                    else:
                        raise ListError(f"line {number}: unknown class option '{key}'")
                classes.append(current)
            else:
                raise ListError(f"line {number}: unknown row '{words[0]}'")
            continue
        if current is None:
            raise ListError(f"line {number}: member row outside a class")
        member = parse_member(line.strip(), number)
        member.doc = row_doc
        current.members.append(member)
    return classes, enums, values, delegates


def parse_member(text, number):
    expr = ""
    if "=>" in text:
        text, expr = [t.strip() for t in text.split("=>", 1)]
    words = text.split()
    flags = set()
    while words and words[0] in ("static", "internal", "leaf"):
        flags.add(words.pop(0))
    member = parse_member_kind(words, flags, expr, number)
    member.leaf = "leaf" in flags
    if member.leaf and member.kind not in ("method", "property", "field"):
        raise ListError(f"line {number}: only methods, properties and fields can be leaf calls")
    return member


def parse_member_kind(words, flags, expr, number):
    kind = words[0]
    if kind == "new":
        m = re.match(r"new\s*\((.*)\)$", " ".join(words))
        if not m or not expr:
            raise ListError(f"line {number}: constructors are 'new (<params>) => <C++ expression giving T*>'")
        return Member("new", ".ctor", params=parse_params(m.group(1), number), expr=expr, line=number)
    if kind == "method":
        m = re.match(r"method\s+(\S+)\s+(\w+)\s*\((.*)\)$", " ".join(words))
        if not m:
            raise ListError(f"line {number}: methods are 'method <type> <Name>(<params>)'")
        return Member("method", m.group(2), m.group(1), parse_params(m.group(3), number), "static" in flags,
                      "internal" in flags, expr=expr, line=number)
    if kind in ("property", "field"):
        if len(words) < 3:
            raise ListError(f"line {number}: {kind} rows are '{kind} <type> <name> [get] [set]'")
        access = set(words[3:]) or {"get", "set"} if kind == "field" else set(words[3:]) or {"get"}
        getter, setter = expr, ""
        if ";" in expr:
            getter, setter = [t.strip() for t in expr.split(";", 1)]
        return Member(kind, words[2], words[1], [], "static" in flags, "internal" in flags, "get" in access,
                      "set" in access, getter, setter, number)
    if kind == "event":
        m = re.match(r"event\s+Action(?:<([^>]*)>)?\s+(\w+)$", " ".join(words))
        if not m:
            raise ListError(f"line {number}: events are 'event Action<type, ...> <name>' (primitives and strings)")
        types = [t.strip() for t in (m.group(1) or "").split(",") if t.strip()]
        bad = [t for t in types if t not in PRIMITIVES and t != "string"]
        if bad or len(types) > 1:
            raise ListError(f"line {number}: event listeners take at most one primitive or string")
        return Member("event", m.group(2), "void", [Param(t, f"arg{i}") for i, t in enumerate(types)], line=number)
    raise ListError(f"line {number}: unknown member kind '{kind}'")


LISTENER = "listener:"
# Leaf members are small and hot: inlined into their callers (module code, the hand-written helpers).
LEAF_INLINING = "[MethodImpl(MethodImplOptions.AggressiveInlining)]"


def listener_signature(types):
    cpp = {"string": "std::string", **{k: v[2] for k, v in PRIMITIVES.items()}}
    return f"void({', '.join(cpp[t] for t in types)})"


def expand_events(cls):
    """An event (a native engine::UIAction member) becomes three internal methods (add a listener held
    through the delegate registry, remove one by its id, invoke) and a public property of type
    Engine.UIAction[<T>] over them (see csharp/HostApi/Engine/UIAction.cs)."""
    members = []
    for m in cls.members:
        if m.kind != "event":
            members.append(m)
            continue
        types = [p.type for p in m.params]
        listener = Param(LISTENER + ",".join(types), "call")
        args = ", ".join(p.name for p in m.params)
        members.append(Member("method", f"{m.name}__Add", "int", [listener], internal=True,
                              expr=f"self.{m.name}.AddListener(std::move(call))", line=m.line))
        members.append(Member("method", f"{m.name}__Remove", "void", [Param("int", "id")], internal=True,
                              expr=f"self.{m.name}.RemoveListener(id)", line=m.line))
        members.append(Member("method", f"{m.name}__Invoke", "void", list(m.params), internal=True,
                              expr=f"self.{m.name}.Invoke({args})", line=m.line))
        cls.events.append(m)
    cls.members = members


class Generator:
    def __init__(self, classes, enums, values, delegates):
        self.delegates = {d.full: d for d in delegates}
        self.delegate_order = delegates
        for c in classes:
            expand_events(c)
        self.classes = {c.full: c for c in classes}
        self.enums = {e.full: e for e in enums}
        self.values = {v.full: v for v in values}
        self.order = classes
        self.enum_order = enums
        self.value_order = values

    # Type names may be written short ("Vector3") when unambiguous.
    def resolve(self, name, line):
        if name in ("void", "string", OPTIONAL_STRING, "object") or name in PRIMITIVES or name.startswith(LISTENER):
            return name
        if name.endswith("[]"):
            element = self.resolve(name[:-2], line)
            if element not in self.values:
                raise ListError(f"line {line}: only arrays of value types cross ('{name}')")
            return element + "[]"
        for table in (self.classes, self.enums, self.values, self.delegates):
            if name in table:
                return name
        matches = [full for table in (self.classes, self.enums, self.values, self.delegates) for full in table
                   if full.split(".")[-1].split("+")[-1] == name]
        if len(matches) == 1:
            return matches[0]
        raise ListError(f"line {line}: unknown or ambiguous type '{name}'")

    def category(self, t):
        if t.startswith(LISTENER):
            return "listener"
        if t in PRIMITIVES:
            return "prim"
        if t == "string":
            return "string"
        if t == OPTIONAL_STRING:
            return "optstring"
        if t == "void":
            return "void"
        if t.endswith("[]"):
            return "valuearray"
        if t in self.enums:
            return "enum"
        if t in self.values:
            return "value"
        if t in self.delegates:
            return "delegate"
        if t in self.classes:
            return "proxy"
        raise ListError(f"type '{t}' cannot cross")

    @staticmethod
    def cs_name(full):
        return "global::" + full.replace("+", ".")

    def native_of(self, t):
        if t.endswith("[]"):
            return self.native_of(t[:-2])
        if t in self.delegates:
            return self.delegates[t].native
        if t in self.enums:
            return self.enums[t].native
        if t in self.values:
            return self.values[t].native
        if t in self.classes:
            return self.classes[t].native
        return PRIMITIVES[t][2]

    @staticmethod
    def ident(cls, member):
        base = re.sub(r"[^A-Za-z0-9]", "_", cls.full)
        name = "ctor" if member.kind == "new" else member.name
        suffix = "_" + "_".join(re.sub(r"[^A-Za-z0-9]", "_", p.type) for p in member.params) if member.params else ""
        return f"{base}__{member.kind}_{name}{suffix}"

    # ---- C++ glue -------------------------------------------------------------------------------
    def crossing(self, p, part, item=""):
        """One part of a parameter's crossing (see CROSSINGS), filled in for this parameter."""
        cat = self.category(p.type)
        prim = PRIMITIVES.get(p.type, ("", "", "", ""))
        return getattr(CROSSINGS[cat], part).format(
            n=p.name, icall=prim[0], csprim=prim[1], native=self.native_of(p.type) if cat not in ("string", "optstring", "listener") else "",
            cs=self.cs_name(p.type), full=p.type, binder=self.binder_var(p.type) if cat == "value" else "",
            truth=" != 0" if p.type == "bool" else "", item=item, callable=self.callable_of(p.type))

    def result(self, t, part, e=""):
        """One part of a result's crossing (see RESULTS), filled in for the type `t`."""
        cat = self.category(t)
        if cat not in RESULTS:
            raise ListError(f"'{t}' crosses as a parameter only")
        prim = PRIMITIVES.get(t, ("", "", "", ""))
        return getattr(RESULTS[cat], part).format(
            e=e, icall=prim[0], csprim=prim[1], box=prim[3], full=t, callable=self.callable_of(t),
            binder=self.binder_var(t) if cat == "value" else "")

    def callable_of(self, t):
        """The C++ signature a module delegate of this type is called through."""
        if t.startswith(LISTENER):
            return listener_signature([x for x in t[len(LISTENER):].split(",") if x])
        d = self.delegates.get(t)
        if not d:
            return ""
        # An object parameter is any reference the glue hands over (an engine object's proxy...).
        cpp = {"void": "void", "string": "std::string", "object": "MonoObject*", **{k: v[2] for k, v in PRIMITIVES.items()}}
        return f"{cpp[d.result]}({', '.join(cpp[self.resolve(p, d.line)] for p in d.params)})"

    def check_delegates(self):
        for d in self.delegate_order:
            for t in d.params + [d.result]:
                r = self.resolve(t, d.line)
                if r not in PRIMITIVES and r not in ("string", "void") and not (r == "object" and t in d.params):
                    raise ListError(f"line {d.line}: delegates take and return primitives (and take strings and objects) only")

    def binder_var(self, t):
        return "Binder_" + re.sub(r"[^A-Za-z0-9]", "_", t) + "()"

    def default_expr(self, cls, m, setter=False):
        args = ", ".join(p.name for p in m.params)
        owner = "self." if not m.static else f"{cls.native}::"
        if m.kind == "method":
            return f"{owner}{m.name}({args})"
        if m.kind == "field":
            return f"{owner}{m.name} = value" if setter else f"{owner}{m.name}"
        if setter:
            return f"{owner}set_{m.name}(value)"
        return f"{owner}{m.name}()"

    @staticmethod
    def receiver(cls, m, new_form, instance_form):
        """The receiver item of a member's internal call: the new proxy of a constructor, the native
        id of an instance member's object, nothing for static and process-wide members."""
        if m.kind == "new":
            return [new_form]
        return [instance_form] if not m.static and not cls.plain else []

    @staticmethod
    def call_params(m, setter):
        """What an internal call takes besides its receiver: a method's or constructor's parameters, a
        setter's value."""
        return m.params if m.kind in ("method", "new") else ([Param(m.type, "value")] if setter else [])

    @staticmethod
    def call_result(m, setter):
        return "void" if (setter or m.kind == "new") else m.type

    def cpp_function(self, cls, m, out, setter=False):
        """One internal call: (self id)?, converted params, (result slot)?, failure flag."""
        ident = self.ident(cls, m) + ("_set" if setter else "")
        params = self.receiver(cls, m, "MonoObject* self_proxy", "std::int64_t self_id")
        plist = self.call_params(m, setter)
        params += [self.crossing(p, "cpp_param") for p in plist]
        ret = self.call_result(m, setter)
        cat = self.category(ret)
        if cat == "value":
            params.append(f"{self.values[ret].native}* result_out")
        params.append("std::int32_t* failed")
        cret = self.result(ret, "cpp_type")
        out.append(f"// {cls.full}.{m.name}{' (set)' if setter else ''}, list line {m.line}")
        out.append(f"{cret} {ident}({', '.join(params)}) {{")
        out.append("  return dotnet::GuardHostCall(failed, [&]() {")
        if not m.static and m.kind != "new":
            if cls.plain:
                out.append(f"    auto& self = *({cls.plain});")
            else:
                out.append(f"    auto& self = dotnet::HostSelf<{cls.native}>(self_id, \"{cls.full}\");")
        for p in plist:
            out.append("    " + self.crossing(p, "cpp_convert"))
        if m.kind == "new":
            expr = m.expr
            out.append(f"    {cls.native}* created = {expr};")
            out.append("    dotnet::CurrentDomain().proxies().Bind(*created, self_proxy, false);")
        else:
            expr = (m.setter if setter else m.expr) or self.default_expr(cls, m, setter)
            out.append("    " + self.result(ret, "cpp_return", expr))
        out.append("  });")
        out.append("}")
        return ident, plist, ret

    def cpp_reflective(self, cls, m, ident, plist, ret, setter, out):
        """The boxed by-name entry of the general call path: unboxes and calls the internal call."""
        out.append(f"MonoObject* R_{ident}(MonoObject* receiver, MonoArray* args) {{")
        call = self.receiver(cls, m, "receiver", "dotnet::CurrentDomain().proxies().ReadId(receiver)")
        for i, p in enumerate(plist):
            call.append(self.crossing(p, "unbox", f"mono_array_get(args, MonoObject*, {i})"))
        out.append("  std::int32_t failed = 0;")
        cat = self.category(ret)
        if cat == "value":
            out.append(f"  {self.values[ret].native} result{{}};")
            call.append("&result")
        call.append("&failed")
        invoke = f"{ident}({', '.join(call)})"
        if cat in ("void", "value"):
            out.append(f"  {invoke};")
        else:
            out.append(f"  auto result = {invoke};")
        out.append("  if (failed) throw dotnet::HostError(dotnet::TakePendingHostError());")
        out.append(f"  return {self.result(ret, 'boxed')};")
        out.append("}")

    def members(self):
        """(class, member, setter) for every internal call, in list order."""
        for cls in self.order:
            for m in cls.members:
                m.type = self.resolve(m.type, m.line)
                for p in m.params:
                    p.type = self.resolve(p.type, m.line)
                if m.kind in ("property", "field"):
                    if m.get:
                        yield cls, m, False
                    if m.set:
                        yield cls, m, True
                else:
                    yield cls, m, False

    def cpp(self, header_name):
        out = [f"// Generated by tools/bindgen/bindgen.py from {header_name}; do not edit.",
               "#include <mono/metadata/appdomain.h>", "#include <mono/metadata/class.h>",
               "#include <mono/metadata/object.h>", "", "#include <cstdint>", "#include <string>",
               "#include <span>", "#include <typeindex>", "", '#include "dotnet/HostCall.h"', '#include "dotnet/HostServices.h"',
               '#include "dotnet/HostDelegates.h"', '#include "dotnet/InternalCalls.h"',
               '#include "dotnet/ValueTypeBinder.h"', "#include <vector>",
               '#include "scripthost/HostBindingsGlue.h"']
        includes = sorted({i for c in self.order for i in c.includes})
        out += [f'#include "{i}"' for i in includes]
        self.check_delegates()
        out += ["", "namespace scripthost::glue {", "namespace {", ""]
        for v in self.value_order:
            n = re.sub(r"[^A-Za-z0-9]", "_", v.full)
            out.append(f"using BinderOf_{n} = dotnet::FloatComponentsBinder<{v.native}, sizeof({v.native}) / sizeof(float)>;")
            out.append(f"const BinderOf_{n}* binder_{n} = nullptr;")
            out.append(f"const BinderOf_{n} fallback_{n}(\"{v.full}\");")
            out.append(f"// The registered binder once CLRBindings ran; a plain copy before (general path).")
            out.append(f"[[maybe_unused]] inline const BinderOf_{n}& Binder_{n}() {{")
            out.append(f"  return binder_{n} ? *binder_{n} : fallback_{n};")
            out.append("}")
        out.append("")
        calls = []
        for cls, m, setter in self.members():
            ident, plist, ret = self.cpp_function(cls, m, out, setter)
            self.cpp_reflective(cls, m, ident, plist, ret, setter, out)
            key = f"{cls.full}::{'set_' if setter else ('get_' if m.kind in ('property', 'field') else '')}{m.name}"
            calls.append((ident, key, m.leaf))
            out.append("")
        singles = [c for c in self.order if c.singleton]
        out.append("engine::EngineObject* SingletonAt(std::int32_t slot) {")
        out.append("  switch (slot) {")
        for i, c in enumerate(singles):
            out.append(f"    case {i}: return {c.singleton};")
        out.append("    default: return nullptr;")
        out.append("  }")
        out.append("}")
        out.append("std::int32_t SingletonSlot(MonoString* name) {")
        out.append("  std::string text = dotnet::ToUtf8(name);")
        for i, c in enumerate(singles):
            out.append(f"  if (text == \"{c.full}\") return {i};")
        out.append("  return -1;")
        out.append("}")
        out.append("MonoObject* SingletonGet(std::int32_t slot, std::int32_t* failed) {")
        out.append("  return dotnet::GuardHostCall(failed, [&]() -> MonoObject* {")
        out.append("    engine::EngineObject* object = SingletonAt(slot);")
        out.append("    if (!object) throw dotnet::HostError(\"no such singleton\");")
        out.append("    return dotnet::CurrentDomain().proxies().ProxyFor(object, \"Engine.EngineObject\");")
        out.append("  });")
        out.append("}")
        out.append("")
        out.append("// Called by the managed CLRBindings.Initialize(domain): turns on the fast path of every member.")
        out.append("void InitializeBindings(std::int64_t domainHandle, std::int32_t* failed) {")
        out.append("  dotnet::GuardHostCall(failed, [&] {")
        out.append("    dotnet::ScriptDomain& domain = dotnet::CurrentDomain();")
        out.append("    if (domainHandle != reinterpret_cast<std::intptr_t>(&domain))")
        out.append("      throw dotnet::HostError(\"CLRBindings.Initialize: not the running domain\");")
        for v in self.value_order:
            if v.local:
                continue
            n = re.sub(r"[^A-Za-z0-9]", "_", v.full)
            out.append(f"    binder_{n} = dynamic_cast<const BinderOf_{n}*>(domain.registries().FindValueTypeBinder(\"{v.full}\"));")
            out.append(f"    if (!binder_{n}) throw dotnet::HostError(\"no value-type binder registered for {v.full}\");")
        out.append("    static bool declared = false;")
        out.append("    if (!declared) {")
        out.append("      declared = true;")
        for ident, key, leaf in calls:
            flag = ", /*leaf=*/true" if leaf else ""
            out.append(f"      dotnet::InternalCalls::Add(\"Vesper.Interop.Glue::{ident}\", reinterpret_cast<const void*>(&{ident}){flag});")
        out.append("    }")
        for ident, key, _ in calls:
            out.append(f"    domain.registries().RegisterGeneratedBinding(\"{key}\");")
        out.append("  });")
        out.append("}")
        out.append("}  // namespace")
        out.append("")
        out.append("void DeclareHostBindings() {")
        out.append("  static bool declared = false;")
        out.append("  if (declared) return;")
        out.append("  declared = true;")
        for c in self.order:
            if c.native and not c.static and not c.plain:
                out.append(f"  dotnet::ProxyTable::MapNativeType(typeid({c.native}), \"{c.full}\");")
        for ident, key, _ in calls:
            out.append(f"  dotnet::HostServices::AddReflective(\"{key}\", &R_{ident});")
        out.append("  dotnet::InternalCalls::Add(\"Vesper.Generated.CLRBindings::InitializeNative\", reinterpret_cast<const void*>(&InitializeBindings));")
        out.append("  dotnet::InternalCalls::Add(\"Vesper.Interop.HostSingletons::Slot\", reinterpret_cast<const void*>(&SingletonSlot));")
        out.append("  dotnet::InternalCalls::Add(\"Vesper.Interop.HostSingletons::Get\", reinterpret_cast<const void*>(&SingletonGet));")
        out.append("}")
        out.append("")
        out.append(f"std::size_t HostMemberCount() {{ return {len(calls)}; }}")
        out.append("")
        out += self.cpp_asset_types()
        out += self.cpp_enum_checks()
        out.append("}  // namespace scripthost::glue")
        return "\n".join(out) + "\n"

    def cpp_asset_types(self):
        """The asset type a load asked for by managed type name looks for, from each class's native type
        (AssetLoadTypeOf decides; types that are no asset are left out at run time)."""
        out = ["// The asset type of each class whose native type names one (see AssetLoadTypeOf).",
               "std::span<const ManagedAssetType> ManagedAssetTypes() {",
               "  static const ManagedAssetType kTypes[] = {"]
        for c in self.order:
            if c.native and not c.static and not c.plain:
                out.append(f"      {{\"{c.full}\", AssetLoadTypeOf<{c.native}>()}},")
        out += ["  };", "  return kTypes;", "}", ""]
        return out

    def cpp_enum_checks(self):
        """The build fails when an enum row and its native enumeration disagree on a value, or on a name
        the enumeration's EnumNames gives."""
        out = ["// Each enum row agrees with its native enumeration (values, and names where EnumNames has them)."]
        for e in self.enum_order:
            for name, value in e.values:
                where = f"{e.full}.{name}"
                out.append(f"static_assert(static_cast<std::int64_t>({e.native}::{name}) == {value}, "
                           f"\"the member list's {where} is not {e.native}::{name}'s value\");")
                out.append(f"static_assert(NamedAs({e.native}::{name}, \"{name}\"), "
                           f"\"EnumNames of {e.native} name {name} otherwise\");")
        out.append("")
        return out

    # ---- C# declarations ------------------------------------------------------------------------
    def cs_type(self, t):
        if t.startswith(LISTENER):
            types = [x for x in t[len(LISTENER):].split(",") if x]
            return "global::System.Action" + (f"<{', '.join(types)}>" if types else "")
        if t in PRIMITIVES or t in ("void", "string", "object"):
            return t
        if t == OPTIONAL_STRING:
            return "string"
        return self.cs_name(t)

    @staticmethod
    def cs_doc(doc, indent):
        """The list's comment above a row as the C# declaration's doc comment."""
        if not doc:
            return []
        escape = lambda t: t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        return [f"{indent}/// <summary>"] + [f"{indent}/// {escape(t)}".rstrip() for t in doc] + [f"{indent}/// </summary>"]

    def cs(self):
        glue, types = [], {}
        for cls, m, setter in self.members():
            ident = self.ident(cls, m) + ("_set" if setter else "")
            plist = self.call_params(m, setter)
            ret = self.call_result(m, setter)
            cat = self.category(ret)
            iparams = self.receiver(cls, m, "object self", "long self")
            iparams += [self.crossing(p, "cs_param") for p in plist]
            if cat == "value":
                iparams.append(f"out {self.cs_name(ret)} result")
            iparams.append("ref int failed")
            iret = self.result(ret, "cs_type")
            glue.append("        [MethodImpl(MethodImplOptions.InternalCall)]")
            glue.append(f"        internal static extern {iret} {ident}({', '.join(iparams)});")
            # The member as the module sees it.
            args = self.receiver(cls, m, "this", "nativeId")
            args += [self.crossing(p, "cs_arg") for p in plist]
            key = f"{cls.full}::{'set_' if setter else ('get_' if m.kind in ('property', 'field') else '')}{m.name}"
            boxed = ", ".join(p.name for p in plist)
            receiver = "null" if m.static else "this"
            fast, slow = [], []
            if cat == "value":
                fast.append(f"{self.cs_name(ret)} result;")
                args.append("out result")
            args.append("ref failed")
            call = f"global::Vesper.Interop.Glue.{ident}({', '.join(args)})"
            fast.insert(0, "int failed = 0;")
            reflective = f"global::Vesper.Interop.HostReflection.Invoke(\"{key}\", {receiver}, new object[] {{ {boxed} }})"
            if cat in ("void",):
                fast.append(f"{call};")
                fast.append("if (failed != 0) throw global::Vesper.Interop.HostError.Take();")
                slow.append(f"{reflective};")
            else:
                cst = self.cs_type(ret)
                if cat == "value":
                    fast.append(f"{call};")
                elif cat == "enum":
                    fast.append(f"var result = ({cst}){call};")
                elif cat in ("proxy", "delegate"):
                    fast.append(f"var result = ({cst}){call};")
                else:
                    fast.append(f"var result = {call};")
                fast.append("if (failed != 0) throw global::Vesper.Interop.HostError.Take();")
                fast.append("return result;")
                slow.append(f"return ({cst}){reflective};")
            body = ["if (global::Vesper.Interop.HostBindings.Ready) {"] + ["    " + f for f in fast] + ["} else {"] + \
                   ["    " + s for s in slow] + ["}"]
            types.setdefault(cls.full, []).append((m, setter, plist, ret, body))
        out = ["// Generated by tools/bindgen/bindgen.py; do not edit.", "using System;",
               "using System.Runtime.CompilerServices;", ""]
        out += ["namespace Vesper.Interop", "{", "    internal static class Glue", "    {"] + glue + ["    }", "}", ""]
        nested_enums = {}
        for e in self.enum_order:
            owner, _, short = e.full.rpartition("+")
            nested_enums.setdefault(owner if "+" in e.full else "", []).append((short or e.full, e))
        for cls in self.order:
            ns, _, short = cls.full.rpartition(".")
            start = len(out)
            mods = "public static partial class" if cls.static else ("public abstract partial class" if cls.abstract else "public partial class")
            base = f" : {self.cs_name(cls.base)}" if cls.base else ""
            out += self.cs_doc(cls.doc, "    ")
            out.append(f"    {mods} {short}{base}")
            out.append("    {")
            for ename, e in nested_enums.get(cls.full, []):
                out += self.cs_doc(e.doc, "        ")
                out.append(f"        public enum {ename} : int {{ {', '.join(f'{k} = {v}' for k, v in e.values)} }}")
            for d in self.delegate_order:
                owner, _, dname = d.full.rpartition("+")
                if owner == cls.full and not d.extern:
                    params = ", ".join(f"{self.cs_type(self.resolve(t, d.line))} arg{i}" for i, t in enumerate(d.params))
                    out += self.cs_doc(d.doc, "        ")
                    out.append(f"        public delegate {d.result} {dname}({params});")
            props = {}
            for m, setter, plist, ret, body in types.get(cls.full, []):
                vis = "internal" if m.internal else "public"
                st = "static " if m.static else ""
                if m.kind == "method":
                    sig = ", ".join(f"{self.cs_type(p.type)} {p.name}" for p in plist)
                    out += self.cs_doc(m.doc, "        ")
                    if m.leaf:
                        out.append(f"        {LEAF_INLINING}")
                    out.append(f"        {vis} {st}{self.cs_type(ret)} {m.name}({sig})")
                    out.append("        {")
                    out += ["            " + b for b in body]
                    out.append("        }")
                elif m.kind == "new":
                    sig = ", ".join(f"{self.cs_type(p.type)} {p.name}" for p in m.params)
                    out += self.cs_doc(m.doc, "        ")
                    out.append(f"        {vis} {short}({sig})")
                    out.append("        {")
                    out += ["            " + b for b in body]
                    out.append("        }")
                else:
                    props.setdefault(m.name, [m, None, None])[2 if setter else 1] = body
            for e in cls.events:
                targs = f"<{', '.join(p.type for p in e.params)}>" if e.params else ""
                out += self.cs_doc(e.doc, "        ")
                out.append(f"        public global::Engine.UIAction{targs} {e.name}")
                out.append("        {")
                out.append(f"            get {{ return new global::Engine.UIAction{targs}(this, \"{e.name}\", {e.name}__Add, "
                           f"{e.name}__Remove, {e.name}__Invoke); }}")
                out.append("        }")
            for name, (m, getter, setter_body) in props.items():
                vis = "internal" if m.internal else "public"
                st = "static " if m.static else ""
                out += self.cs_doc(m.doc, "        ")
                out.append(f"        {vis} {st}{self.cs_type(m.type)} {name}")
                out.append("        {")
                if getter:
                    if m.leaf:
                        out.append(f"            {LEAF_INLINING}")
                    out.append("            get")
                    out.append("            {")
                    out += ["                " + b for b in getter]
                    out.append("            }")
                if setter_body:
                    if m.leaf:
                        out.append(f"            {LEAF_INLINING}")
                    out.append("            set")
                    out.append("            {")
                    out += ["                " + b for b in setter_body]
                    out.append("            }")
                out.append("        }")
            out.append("    }")
            if ns:
                out[start:start] = [f"namespace {ns}", "{"]
                out.append("}")
            out.append("")
        for e in self.enum_order:
            if "+" in e.full:
                continue
            ns, _, short = e.full.rpartition(".")
            decl = f"public enum {short} : int {{ {', '.join(f'{k} = {v}' for k, v in e.values)} }}"
            out += [f"namespace {ns}", "{"] + self.cs_doc(e.doc, "    ") + [f"    {decl}", "}", ""] if ns else \
                self.cs_doc(e.doc, "") + [decl, ""]
        for d in self.delegate_order:
            if "+" in d.full or d.extern:
                continue
            ns, _, short = d.full.rpartition(".")
            params = ", ".join(f"{self.cs_type(self.resolve(t, d.line))} arg{i}" for i, t in enumerate(d.params))
            decl = f"public delegate {self.cs_type(self.resolve(d.result, d.line))} {short}({params});"
            out += [f"namespace {ns}", "{"] + self.cs_doc(d.doc, "    ") + [f"    {decl}", "}", ""] if ns else \
                self.cs_doc(d.doc, "") + [decl, ""]
        return "\n".join(out) + "\n"

    # ---- the public rows, for the check that modules use every one ------------------------------
    def short_type(self, t):
        names = {"int": "Int32", "long": "Int64", "float": "Single", "double": "Double", "bool": "Boolean",
                 "string": "String", OPTIONAL_STRING: "String", "object": "Object", "void": "Void"}
        if t.startswith(LISTENER):
            return "Action"
        # A generic type by its own name, as reflection gives it ("Predicate" for Predicate<SceneObject>).
        return names.get(t) or re.split(r"[.+]", t.split("<", 1)[0])[-1]

    def rows(self):
        """One line per public member of the list: Type::name for properties, fields and events,
        Type::Name(ShortParamTypes) for methods and constructors (.ctor)."""
        out = []
        for cls in self.order:
            for m in cls.members:
                if m.internal:
                    continue
                if m.kind in ("property", "field"):
                    out.append(f"{cls.full}::{m.name}")
                else:
                    params = ",".join(self.short_type(self.resolve(p.type, m.line)) for p in m.params)
                    out.append(f"{cls.full}::{m.name}({params})")
            out += [f"{cls.full}::{e.name}" for e in cls.events]
        return "\n".join(dict.fromkeys(out)) + "\n"

    def cs_bindings(self):
        return "\n".join([
            "// Generated by tools/bindgen/bindgen.py; do not edit.",
            "using System.Runtime.CompilerServices;", "",
            "namespace Vesper.Generated", "{",
            "    // Started by the shell after the registrations, looked up by name: turns on the fast internal",
            "    // calls of every generated host member (without it members take the general by-name path).",
            "    public static class CLRBindings", "    {",
            "        [MethodImpl(MethodImplOptions.InternalCall)]",
            "        static extern void InitializeNative(long domain, ref int failed);", "",
            "        public static void Initialize(long domain)", "        {",
            "            int failed = 0;",
            "            InitializeNative(domain, ref failed);",
            "            if (failed != 0) throw global::Vesper.Interop.HostError.Take();",
            "            global::Vesper.Interop.HostBindings.Ready = true;",
            "            global::Vesper.Interop.HostBindings.Start();",
            "        }", "    }", "}", ""])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("members")
    parser.add_argument("--cpp", required=True)
    parser.add_argument("--cs", required=True)
    parser.add_argument("--cs-bindings", required=True)
    parser.add_argument("--rows", help="writes the public rows (Type::member), for the check that modules use them")
    args = parser.parse_args()
    try:
        gen = Generator(*parse(args.members))
        cs = gen.cs()
        cpp = gen.cpp(args.members.split("/")[-1])
    except ListError as e:
        print(f"{args.members}: {e}", file=sys.stderr)
        return 1
    outputs = [(args.cpp, cpp), (args.cs, cs), (args.cs_bindings, gen.cs_bindings())]
    if args.rows:
        outputs.append((args.rows, gen.rows()))
    for path, text in outputs:
        try:
            if open(path, encoding="utf-8").read() == text:
                continue
        except FileNotFoundError:
            pass
        # Written aside and renamed: parallel builds may run this step twice.
        temporary = f"{path}.{os.getpid()}.tmp"
        open(temporary, "w", encoding="utf-8").write(text)
        os.replace(temporary, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
