using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;

namespace Vesper.Json
{
    public delegate void ExporterFunc<T>(T obj, JsonWriter writer);
    public delegate TValue ImporterFunc<TJson, TValue>(TJson input);

    // Maps JSON text to objects and back through their public fields and properties: host types and
    // module classes alike, since both are ordinary runtime types here. Conversions the mapper lacks are
    // added to its global tables: an exporter per value type, an importer per (JSON value type, value
    // type) pair. A scalar is read through an importer only when one is registered for exactly the
    // scalar's JSON type; otherwise the mapper's own conversions apply. Text that is not JSON, or a value
    // that does not fit its target (an importer's parse error included, kept as the inner exception),
    // raises JsonException with the position where the value begins.
    public static class JsonMapper
    {
        // Nesting deeper than this is refused, in reading and in writing (a reference cycle ends here
        // instead of exhausting the stack).
        public static int MaxDepth = 256;

        delegate void Exporter(object obj, JsonWriter writer);
        delegate object Importer(object input);

        class Member
        {
            public string name;
            public Type type;
            public FieldInfo field;
            public PropertyInfo property;
            public bool canWrite;

            public object Get(object target) { return field != null ? field.GetValue(target) : property.GetValue(target, null); }

            public void Set(object target, object value)
            {
                if (field != null)
                    field.SetValue(target, value);
                else
                    property.SetValue(target, value, null);
            }
        }

        class TypeMembers
        {
            public readonly List<Member> readable = new List<Member>();
            public readonly Dictionary<string, Member> writable = new Dictionary<string, Member>();
        }

        static readonly object tablesLock = new object();
        static readonly Dictionary<Type, Exporter> exporters = new Dictionary<Type, Exporter>();
        static readonly Dictionary<KeyValuePair<Type, Type>, Importer> importers = new Dictionary<KeyValuePair<Type, Type>, Importer>();
        static readonly Dictionary<Type, TypeMembers> membersCache = new Dictionary<Type, TypeMembers>();

        // One exporter per value type; a later registration replaces the earlier one.
        public static void RegisterExporter<T>(ExporterFunc<T> exporter)
        {
            if (exporter == null) throw new ArgumentNullException("exporter");
            lock (tablesLock) exporters[typeof(T)] = (obj, writer) => exporter((T)obj, writer);
        }

        // One importer per (JSON value type, value type); a later registration replaces the earlier one.
        public static void RegisterImporter<TJson, TValue>(ImporterFunc<TJson, TValue> importer)
        {
            if (importer == null) throw new ArgumentNullException("importer");
            lock (tablesLock) importers[new KeyValuePair<Type, Type>(typeof(TJson), typeof(TValue))] = input => importer((TJson)input);
        }

        public static int ExporterCount { get { lock (tablesLock) return exporters.Count; } }
        public static int ImporterCount { get { lock (tablesLock) return importers.Count; } }

        public static string ToJson(object obj)
        {
            var writer = new JsonWriter();
            ToJson(obj, writer);
            return writer.ToString();
        }

        public static void ToJson(object obj, JsonWriter writer)
        {
            if (writer == null) throw new ArgumentNullException("writer");
            WriteValue(obj, writer, 0);
        }

        public static T ToObject<T>(string json) { return (T)ToObject(json, typeof(T)); }
        public static T ToObject<T>(JsonReader reader) { return (T)ToObject(reader, typeof(T)); }
        public static T ToObject<T>(TextReader reader) { return (T)ToObject(reader, typeof(T)); }

        public static object ToObject(string json, Type type)
        {
            return ReadWhole(new JsonReader(json), type);
        }

        public static object ToObject(TextReader reader, Type type)
        {
            return ReadWhole(new JsonReader(reader), type);
        }

        // Reads the next value from the reader and leaves the reader after it.
        public static object ToObject(JsonReader reader, Type type)
        {
            if (reader == null) throw new ArgumentNullException("reader");
            if (type == null) throw new ArgumentNullException("type");
            if (!reader.Read()) throw reader.Error("No JSON value");
            return ReadValue(type, reader);
        }

        static object ReadWhole(JsonReader reader, Type type)
        {
            object value = ToObject(reader, type);
            reader.Read();  // raises on text after the value
            return value;
        }

        // ---- reading ----

        static object ReadValue(Type type, JsonReader reader)
        {
            switch (reader.Token)
            {
                case JsonToken.ObjectStart: return ReadObject(type, reader);
                case JsonToken.ArrayStart: return ReadArray(type, reader);
                case JsonToken.Null:
                    if (type.IsValueType && Nullable.GetUnderlyingType(type) == null)
                        throw reader.ErrorAtToken("null cannot be read into " + type.FullName);
                    return null;
                case JsonToken.Int:
                case JsonToken.Long:
                case JsonToken.Double:
                case JsonToken.String:
                case JsonToken.Boolean:
                    return ReadScalar(type, reader);
            }
            throw reader.ErrorAtToken("Unexpected " + reader.Token);
        }

        static object ReadScalar(Type type, JsonReader reader)
        {
            object value = reader.Value;
            Type jsonType = value.GetType();
            Type target = Nullable.GetUnderlyingType(type) ?? type;
            Importer importer;
            lock (tablesLock) importers.TryGetValue(new KeyValuePair<Type, Type>(jsonType, target), out importer);
            try
            {
                if (importer != null) return importer(value);
                if (target == jsonType || target == typeof(object)) return value;
                object converted = ConvertScalar(value, target);
                if (converted != null) return converted;
            }
            catch (Exception e) when (IsMisfit(e))
            {
                throw reader.ErrorAtToken("The JSON value " + Describe(value) + " does not fit " + target.FullName, e);
            }
            if (target.IsAssignableFrom(jsonType)) return value;
            throw reader.ErrorAtToken("A JSON " + JsonKind(value) + " cannot be read into " + target.FullName);
        }

        // The errors with which parsing and conversion say that a value does not fit its type.
        static bool IsMisfit(Exception e)
        {
            return e is OverflowException || e is FormatException || e is ArgumentException || e is InvalidCastException;
        }

        // The mapper's own conversions of a scalar; null when it has none for the pair.
        static object ConvertScalar(object value, Type target)
        {
            bool number = value is int || value is long || value is double;
            if (target.IsEnum)
            {
                if (value is string) return Enum.Parse(target, (string)value);
                if (value is int || value is long) return Enum.ToObject(target, Convert.ToInt64(value, CultureInfo.InvariantCulture));
                return null;
            }
            if (number && IsNumericType(target))
            {
                if (value is double && IsIntegralType(target)) throw new FormatException("not a whole number");
                if (value is double && target == typeof(float) && Math.Abs((double)value) > float.MaxValue)
                    throw new OverflowException("beyond the range of a float");
                return Convert.ChangeType(value, target, CultureInfo.InvariantCulture);
            }
            if (value is string)
            {
                string s = (string)value;
                if (target == typeof(char))
                {
                    if (s.Length != 1) throw new FormatException("not a single character");
                    return s[0];
                }
                if (target == typeof(DateTime)) return DateTime.Parse(s, CultureInfo.InvariantCulture, DateTimeStyles.RoundtripKind);
            }
            return null;
        }

        static bool IsIntegralType(Type t)
        {
            return t == typeof(int) || t == typeof(long) || t == typeof(short) || t == typeof(sbyte) || t == typeof(byte) ||
                   t == typeof(uint) || t == typeof(ulong) || t == typeof(ushort);
        }

        static bool IsNumericType(Type t)
        {
            return IsIntegralType(t) || t == typeof(float) || t == typeof(double) || t == typeof(decimal);
        }

        static object ReadArray(Type type, JsonReader reader)
        {
            Type element;
            IList list;
            if (type.IsArray && type.GetArrayRank() > 1)
            {
                throw reader.ErrorAtToken("A JSON array cannot be read into the multi-dimensional " + type.FullName);
            }
            if (type.IsArray)
            {
                element = type.GetElementType();
                list = (IList)Activator.CreateInstance(typeof(List<>).MakeGenericType(element));
            }
            else if (type == typeof(object))
            {
                element = typeof(object);
                list = new List<object>();
            }
            else if (typeof(IList).IsAssignableFrom(type) && !type.IsAbstract)
            {
                element = ListElementType(type);
                list = (IList)CreateInstance(type, reader);
            }
            else
            {
                throw reader.ErrorAtToken("A JSON array cannot be read into " + type.FullName);
            }
            while (reader.Read() && reader.Token != JsonToken.ArrayEnd) list.Add(ReadValue(element, reader));
            if (!type.IsArray) return list;
            Array array = Array.CreateInstance(element, list.Count);
            list.CopyTo(array, 0);
            return array;
        }

        static Type ListElementType(Type type)
        {
            foreach (Type i in type.GetInterfaces())
                if (i.IsGenericType && i.GetGenericTypeDefinition() == typeof(IList<>)) return i.GetGenericArguments()[0];
            return typeof(object);
        }

        static object ReadObject(Type type, JsonReader reader)
        {
            if (type == typeof(object)) type = typeof(Dictionary<string, object>);
            if (typeof(IDictionary).IsAssignableFrom(type)) return ReadDictionary(type, reader);
            if (type.IsAbstract || type.IsInterface || type.IsPrimitive || type == typeof(string))
                throw reader.ErrorAtToken("A JSON object cannot be read into " + type.FullName);
            object target = CreateInstance(type, reader);
            TypeMembers members = MembersOf(type);
            while (reader.Read() && reader.Token == JsonToken.PropertyName)
            {
                string name = (string)reader.Value;
                Member member;
                members.writable.TryGetValue(name, out member);
                reader.Read();
                if (member == null)
                {
                    Skip(reader);
                    continue;
                }
                int line = reader.Line, column = reader.Column;
                object value = ReadValue(member.type, reader);
                try
                {
                    member.Set(target, value);
                }
                catch (ArgumentException e)
                {
                    throw new JsonException("The value does not fit " + type.FullName + "." + member.name, line, column, e);
                }
            }
            return target;
        }

        static object ReadDictionary(Type type, JsonReader reader)
        {
            Type keyType = typeof(string), valueType = typeof(object);
            foreach (Type i in type.GetInterfaces())
                if (i.IsGenericType && i.GetGenericTypeDefinition() == typeof(IDictionary<,>))
                {
                    keyType = i.GetGenericArguments()[0];
                    valueType = i.GetGenericArguments()[1];
                }
            var dictionary = (IDictionary)CreateInstance(type, reader);
            while (reader.Read() && reader.Token == JsonToken.PropertyName)
            {
                object key;
                try
                {
                    key = keyType == typeof(string) || keyType == typeof(object) ? reader.Value
                        : keyType.IsEnum ? Enum.Parse(keyType, (string)reader.Value)
                        : Convert.ChangeType(reader.Value, keyType, CultureInfo.InvariantCulture);
                }
                catch (Exception e) when (IsMisfit(e))
                {
                    throw reader.ErrorAtToken("The key " + Describe(reader.Value) + " does not fit " + keyType.FullName, e);
                }
                reader.Read();
                dictionary[key] = ReadValue(valueType, reader);
            }
            return dictionary;
        }

        static object CreateInstance(Type type, JsonReader reader)
        {
            try
            {
                return Activator.CreateInstance(type, true);
            }
            catch (MissingMethodException e)
            {
                throw reader.ErrorAtToken(type.FullName + " has no parameterless constructor", e);
            }
        }

        static void Skip(JsonReader reader)
        {
            if (reader.Token != JsonToken.ObjectStart && reader.Token != JsonToken.ArrayStart) return;
            int depth = reader.Depth;
            while (reader.Read() && reader.Depth >= depth) { }
        }

        static TypeMembers MembersOf(Type type)
        {
            lock (tablesLock)
            {
                TypeMembers members;
                if (membersCache.TryGetValue(type, out members)) return members;
                members = new TypeMembers();
                foreach (FieldInfo f in type.GetFields(BindingFlags.Public | BindingFlags.Instance))
                {
                    var m = new Member { name = f.Name, type = f.FieldType, field = f, canWrite = !f.IsInitOnly };
                    members.readable.Add(m);
                    if (m.canWrite) members.writable[m.name] = m;
                }
                foreach (PropertyInfo p in type.GetProperties(BindingFlags.Public | BindingFlags.Instance))
                {
                    if (p.GetIndexParameters().Length > 0 || members.writable.ContainsKey(p.Name)) continue;
                    var m = new Member { name = p.Name, type = p.PropertyType, property = p, canWrite = p.GetSetMethod() != null };
                    if (p.GetGetMethod() != null) members.readable.Add(m);
                    if (m.canWrite) members.writable[m.name] = m;
                }
                membersCache[type] = members;
                return members;
            }
        }

        // ---- writing ----

        static void WriteValue(object obj, JsonWriter writer, int depth)
        {
            if (depth > MaxDepth) throw new JsonException("Object graph nested deeper than " + MaxDepth + " levels (a reference cycle?)");
            if (obj == null)
            {
                writer.WriteNull();
                return;
            }
            Type type = obj.GetType();
            Exporter exporter;
            lock (tablesLock) exporters.TryGetValue(type, out exporter);
            if (exporter != null)
            {
                exporter(obj, writer);
                return;
            }
            if (WriteScalar(obj, writer)) return;
            if (obj is IDictionary)
            {
                writer.WriteObjectStart();
                foreach (DictionaryEntry entry in (IDictionary)obj)
                {
                    writer.WritePropertyName(Convert.ToString(entry.Key, CultureInfo.InvariantCulture));
                    WriteValue(entry.Value, writer, depth + 1);
                }
                writer.WriteObjectEnd();
                return;
            }
            if (obj is IEnumerable)
            {
                writer.WriteArrayStart();
                foreach (object item in (IEnumerable)obj) WriteValue(item, writer, depth + 1);
                writer.WriteArrayEnd();
                return;
            }
            writer.WriteObjectStart();
            foreach (Member m in MembersOf(type).readable)
            {
                writer.WritePropertyName(m.name);
                WriteValue(m.Get(obj), writer, depth + 1);
            }
            writer.WriteObjectEnd();
        }

        static bool WriteScalar(object obj, JsonWriter writer)
        {
            if (obj is string) writer.Write((string)obj);
            else if (obj is bool) writer.Write((bool)obj);
            else if (obj is char) writer.Write(obj.ToString());
            else if (obj is Enum) WriteEnum((Enum)obj, writer);
            else if (obj is int || obj is short || obj is sbyte || obj is byte || obj is ushort) writer.Write(Convert.ToInt32(obj));
            else if (obj is uint || obj is long) writer.Write(Convert.ToInt64(obj));
            else if (obj is ulong) writer.Write((ulong)obj);
            else if (obj is float) writer.Write((float)obj);
            else if (obj is double) writer.Write((double)obj);
            else if (obj is decimal) writer.Write((decimal)obj);
            else if (obj is DateTime) writer.Write(((DateTime)obj).ToString("o", CultureInfo.InvariantCulture));
            else return false;
            return true;
        }

        static void WriteEnum(Enum value, JsonWriter writer)
        {
            if (Enum.GetUnderlyingType(value.GetType()) == typeof(ulong))
                writer.Write(Convert.ToUInt64(value, CultureInfo.InvariantCulture));
            else
                writer.Write(Convert.ToInt64(value, CultureInfo.InvariantCulture));
        }

        static string JsonKind(object value)
        {
            return value is string ? "string" : value is bool ? "boolean" : "number";
        }

        static string Describe(object value)
        {
            return value is string ? "\"" + value + "\"" : Convert.ToString(value, CultureInfo.InvariantCulture);
        }
    }
}
