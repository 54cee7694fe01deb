// Lists the public surface of the host API assembly, and checks that compiled modules use every
// public row of the host member list.
//
//   mono HostSurface.exe list VesperHost.dll                     one line per public type and member, sorted
//   mono HostSurface.exe uses ROWS VesperHost.dll MODULE.dll...  the rows (bindgen's rows file) no module
//                                                                references; exit status 1 when there are any
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Reflection.Emit;
using System.Text;

static class HostSurface
{
    const BindingFlags Declared = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;

    static int Main(string[] args)
    {
        if (args.Length >= 2 && args[0] == "list")
        {
            foreach (string line in Surface(Assembly.LoadFrom(args[1]))) Console.WriteLine(line);
            return 0;
        }
        if (args.Length >= 4 && args[0] == "uses")
        {
            Assembly.LoadFrom(args[2]);
            var used = new HashSet<string>();
            foreach (string module in args.Skip(3)) Collect(Assembly.LoadFrom(module), used);
            var unused = System.IO.File.ReadAllLines(args[1]).Where(r => r.Length > 0 && !used.Contains(r)).ToList();
            foreach (string row in unused) Console.WriteLine("no module uses " + row);
            return unused.Count == 0 ? 0 : 1;
        }
        Console.Error.WriteLine("usage: HostSurface list HOST.dll | uses ROWS HOST.dll MODULE.dll...");
        return 2;
    }

    // ---- the listing -------------------------------------------------------------------------------
    static string Name(Type t)
    {
        if (t.IsByRef) return Name(t.GetElementType()) + "&";
        if (t.IsArray) return Name(t.GetElementType()) + "[]";
        if (t.IsGenericParameter) return t.Name;
        string name = (t.IsNested ? Name(t.DeclaringType) + "+" : (t.Namespace == null ? "" : t.Namespace + ".")) +
                      (t.IsGenericType ? t.Name.Substring(0, t.Name.IndexOf('`') < 0 ? t.Name.Length : t.Name.IndexOf('`')) : t.Name);
        if (t.IsGenericType)
            name += "<" + string.Join(",", t.GetGenericArguments().Skip(t.IsNested && t.DeclaringType.IsGenericType ?
                t.DeclaringType.GetGenericArguments().Length : 0).Select(Name).ToArray()) + ">";
        return name;
    }

    static string Params(MethodBase m)
    {
        return "(" + string.Join(", ", m.GetParameters().Select(p =>
            (p.IsOut ? "out " : "") + Name(p.ParameterType) + (p.IsOptional ? " = " + (p.DefaultValue ?? "null") : "")).ToArray()) + ")";
    }

    static string Kind(Type t)
    {
        if (t.IsEnum) return "enum";
        if (t.IsInterface) return "interface";
        if (t.IsValueType) return "struct";
        if (typeof(Delegate).IsAssignableFrom(t)) return "delegate";
        if (t.IsAbstract && t.IsSealed) return "static class";
        return (t.IsAbstract ? "abstract " : t.IsSealed ? "sealed " : "") + "class";
    }

    static bool Visible(MethodBase m) { return m != null && (m.IsPublic || m.IsFamily || m.IsFamilyOrAssembly); }

    static IEnumerable<string> Surface(Assembly host)
    {
        var lines = new List<string>();
        foreach (Type t in host.GetExportedTypes())
        {
            string type = Name(t);
            string head = type + " = " + Kind(t);
            if (t.BaseType != null && t.BaseType != typeof(object) && !t.IsEnum && !t.IsValueType && Kind(t) != "delegate")
                head += " : " + Name(t.BaseType);
            // Interfaces the type adds itself (none listed for enums and delegates, whose are the runtime's).
            var inherited = t.BaseType == null || t.IsEnum || Kind(t) == "delegate" ? t.GetInterfaces() : t.BaseType.GetInterfaces();
            var faces = t.GetInterfaces().Except(t.IsEnum || Kind(t) == "delegate" ? t.GetInterfaces() : inherited)
                .Select(Name).OrderBy(n => n, StringComparer.Ordinal).ToArray();
            if (faces.Length > 0) head += (head.Contains(" : ") ? ", " : " : ") + string.Join(", ", faces);
            lines.Add(head);
            if (t.IsEnum)
            {
                foreach (string n in Enum.GetNames(t))
                    lines.Add(type + "." + n + " = " + Convert.ToInt64(Enum.Parse(t, n)));
                continue;
            }
            if (Kind(t) == "delegate")
            {
                MethodInfo invoke = t.GetMethod("Invoke");
                lines.Add(type + " signature " + Name(invoke.ReturnType) + " " + Params(invoke));
                continue;
            }
            foreach (MemberInfo m in t.GetMembers(Declared | BindingFlags.NonPublic))
            {
                string line = Member(type, m);
                if (line != null) lines.Add(line);
            }
        }
        return lines.OrderBy(l => l, StringComparer.Ordinal);
    }

    static string Member(string type, MemberInfo member)
    {
        string prefix = type + ".";
        var field = member as FieldInfo;
        if (field != null)
            return field.IsPublic || field.IsFamily ? prefix + field.Name + ": " + (field.IsStatic ? "static " : "") +
                (field.IsInitOnly ? "readonly " : field.IsLiteral ? "const " : "") + "field " + Name(field.FieldType) : null;
        var property = member as PropertyInfo;
        if (property != null)
        {
            MethodInfo get = property.GetGetMethod(true), set = property.GetSetMethod(true);
            bool g = Visible(get), s = Visible(set);
            if (!g && !s) return null;
            bool isStatic = (g ? get : set).IsStatic;
            return prefix + property.Name + ": " + (isStatic ? "static " : "") + "property " + Name(property.PropertyType) +
                   (g ? " get" : "") + (s ? " set" : "");
        }
        var ctor = member as ConstructorInfo;
        if (ctor != null) return Visible(ctor) && !ctor.IsStatic ? prefix + ".ctor" + Params(ctor) : null;
        var method = member as MethodInfo;
        if (method != null && Visible(method) && !method.IsSpecialName)
        {
            string generic = method.IsGenericMethodDefinition ?
                "<" + string.Join(",", method.GetGenericArguments().Select(a => a.Name).ToArray()) + ">" : "";
            return prefix + method.Name + generic + Params(method) + ": " + (method.IsStatic ? "static " : "") +
                   (method.IsAbstract ? "abstract " : method.IsVirtual && method.GetBaseDefinition() == method && !method.IsFinal ? "virtual " : "") +
                   "method " + Name(method.ReturnType);
        }
        var ev = member as EventInfo;
        if (ev != null && Visible(ev.GetAddMethod(true))) return prefix + ev.Name + ": event " + Name(ev.EventHandlerType);
        return null;
    }

    // ---- which members the modules use -------------------------------------------------------------
    // A row is "Type::member" for properties and fields, "Type::Name(ShortParamTypes)" for methods and
    // constructors (.ctor), with the short names of the parameter types (Int32, Single, SceneObject...).
    static string RowOf(MemberInfo m)
    {
        var method = m as MethodBase;
        if (method == null) return null;
        string type = method.DeclaringType == null ? "" : method.DeclaringType.FullName;
        if (type == null) return null;
        if (method.IsSpecialName && (method.Name.StartsWith("get_") || method.Name.StartsWith("set_")))
            return type + "::" + method.Name.Substring(4);
        if (method.IsGenericMethod) method = ((MethodInfo)method).GetGenericMethodDefinition();
        return type + "::" + method.Name + "(" +
               string.Join(",", method.GetParameters().Select(p => ShortName(p.ParameterType)).ToArray()) + ")";
    }

    static string ShortName(Type t)
    {
        if (t.IsByRef) t = t.GetElementType();
        string name = t.Name;
        int tick = name.IndexOf('`');
        return tick < 0 ? name : name.Substring(0, tick);
    }

    static readonly Dictionary<short, OpCode> opcodes = typeof(OpCodes).GetFields(BindingFlags.Public | BindingFlags.Static)
        .Select(f => (OpCode)f.GetValue(null)).ToDictionary(o => o.Value);

    static void Collect(Assembly module, HashSet<string> used)
    {
        Type[] types;
        try { types = module.GetTypes(); }
        catch (ReflectionTypeLoadException e) { types = e.Types.Where(t => t != null).ToArray(); }
        foreach (Type t in types)
            foreach (MethodBase m in t.GetMethods(Declared | BindingFlags.NonPublic).Cast<MethodBase>()
                         .Concat(t.GetConstructors(Declared | BindingFlags.NonPublic)))
            {
                MethodBody body = m.GetMethodBody();
                if (body == null) continue;
                Scan(m, body.GetILAsByteArray(), used);
            }
    }

    static void Scan(MethodBase owner, byte[] il, HashSet<string> used)
    {
        Type[] typeArgs = owner.DeclaringType != null && owner.DeclaringType.IsGenericType ? owner.DeclaringType.GetGenericArguments() : null;
        Type[] methodArgs = owner.IsGenericMethod ? owner.GetGenericArguments() : null;
        int i = 0;
        while (i < il.Length)
        {
            short value = il[i] == 0xFE && i + 1 < il.Length ? (short)(0xFE00 | il[i + 1]) : il[i];
            i += il[i] == 0xFE ? 2 : 1;
            OpCode op;
            if (!opcodes.TryGetValue(value, out op)) return;
            int size = OperandSize(op, il, i);
            if (op.OperandType == OperandType.InlineMethod || op.OperandType == OperandType.InlineField ||
                op.OperandType == OperandType.InlineTok)
            {
                int token = BitConverter.ToInt32(il, i);
                try
                {
                    MemberInfo member = owner.Module.ResolveMember(token, typeArgs, methodArgs);
                    var field = member as FieldInfo;
                    string row = field != null ? field.DeclaringType.FullName + "::" + field.Name : RowOf(member);
                    if (row != null) used.Add(row);
                }
                catch (ArgumentException) { }
            }
            i += size;
        }
    }

    static int OperandSize(OpCode op, byte[] il, int at)
    {
        switch (op.OperandType)
        {
            case OperandType.InlineNone: return 0;
            case OperandType.ShortInlineBrTarget: case OperandType.ShortInlineI: case OperandType.ShortInlineVar: return 1;
            case OperandType.InlineVar: return 2;
            case OperandType.InlineI8: case OperandType.InlineR: return 8;
            case OperandType.InlineSwitch: return 4 + 4 * BitConverter.ToInt32(il, at);
            default: return 4;
        }
    }
}
