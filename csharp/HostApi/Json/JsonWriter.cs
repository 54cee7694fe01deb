using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace Vesper.Json
{
    // Writes JSON text token by token, placing the commas and colons. Numbers are written in the
    // invariant culture; misuse (a value where a property name belongs, an unbalanced end) throws.
    public class JsonWriter
    {
        readonly TextWriter output;
        readonly StringBuilder ownBuffer;
        readonly List<Context> stack = new List<Context>();
        bool topWritten;

        class Context
        {
            public bool isObject;
            public bool hasItems;
            public bool nameWritten;
        }

        public JsonWriter()
        {
            ownBuffer = new StringBuilder();
            output = new StringWriter(ownBuffer, CultureInfo.InvariantCulture);
        }

        public JsonWriter(TextWriter writer)
        {
            output = writer ?? throw new ArgumentNullException("writer");
        }

        public JsonWriter(StringBuilder sb) : this(new StringWriter(sb, CultureInfo.InvariantCulture)) { }

        public TextWriter TextWriter { get { return output; } }
        public int Depth { get { return stack.Count; } }

        public override string ToString()
        {
            return ownBuffer != null ? ownBuffer.ToString() : output.ToString();
        }

        public void WriteObjectStart() { BeforeValue(); Push(true); output.Write('{'); }
        public void WriteObjectEnd() { Pop(true); output.Write('}'); }
        public void WriteArrayStart() { BeforeValue(); Push(false); output.Write('['); }
        public void WriteArrayEnd() { Pop(false); output.Write(']'); }

        public void WritePropertyName(string name)
        {
            Context top = stack.Count > 0 ? stack[stack.Count - 1] : null;
            if (top == null || !top.isObject || top.nameWritten)
                throw new InvalidOperationException("A property name is only valid inside an object, before its value");
            if (top.hasItems) output.Write(',');
            WriteQuoted(name ?? throw new ArgumentNullException("name"));
            output.Write(':');
            top.nameWritten = true;
        }

        public void Write(string value)
        {
            if (value == null)
            {
                WriteNull();
                return;
            }
            BeforeValue();
            WriteQuoted(value);
        }

        public void Write(bool value) { BeforeValue(); output.Write(value ? "true" : "false"); }
        public void Write(int value) { BeforeValue(); output.Write(value.ToString(CultureInfo.InvariantCulture)); }
        public void Write(long value) { BeforeValue(); output.Write(value.ToString(CultureInfo.InvariantCulture)); }
        public void Write(ulong value) { BeforeValue(); output.Write(value.ToString(CultureInfo.InvariantCulture)); }
        public void Write(decimal value) { BeforeValue(); output.Write(value.ToString(CultureInfo.InvariantCulture)); }

        public void Write(double value)
        {
            if (double.IsNaN(value) || double.IsInfinity(value))
                throw new JsonException("JSON has no form for the number " + value.ToString(CultureInfo.InvariantCulture));
            BeforeValue();
            output.Write(AsFloatingPoint(value.ToString("R", CultureInfo.InvariantCulture)));
        }

        // Keeps a whole number recognisable as floating point when it is read back.
        static string AsFloatingPoint(string text)
        {
            return text.IndexOfAny(new[] { '.', 'E', 'e' }) < 0 ? text + ".0" : text;
        }

        public void Write(float value)
        {
            if (float.IsNaN(value) || float.IsInfinity(value))
                throw new JsonException("JSON has no form for the number " + value.ToString(CultureInfo.InvariantCulture));
            BeforeValue();
            output.Write(AsFloatingPoint(value.ToString("R", CultureInfo.InvariantCulture)));
        }

        public void WriteNull() { BeforeValue(); output.Write("null"); }

        void BeforeValue()
        {
            if (stack.Count == 0)
            {
                if (topWritten) throw new InvalidOperationException("The JSON text already holds a complete value");
                topWritten = true;
                return;
            }
            Context top = stack[stack.Count - 1];
            if (top.isObject)
            {
                if (!top.nameWritten) throw new InvalidOperationException("A value inside an object needs a property name first");
                top.nameWritten = false;
            }
            else if (top.hasItems)
            {
                output.Write(',');
            }
            top.hasItems = true;
        }

        void Push(bool isObject) { stack.Add(new Context { isObject = isObject }); }

        void Pop(bool isObject)
        {
            Context top = stack.Count > 0 ? stack[stack.Count - 1] : null;
            if (top == null || top.isObject != isObject || top.nameWritten)
                throw new InvalidOperationException(isObject ? "No object to end here" : "No array to end here");
            stack.RemoveAt(stack.Count - 1);
        }

        void WriteQuoted(string s)
        {
            output.Write('"');
            foreach (char c in s)
            {
                int letter = JsonEscapes.ShortEscape(c);
                if (letter >= 0)
                {
                    output.Write('\\');
                    output.Write((char)letter);
                }
                else if (c < 0x20)
                {
                    output.Write("\\u" + ((int)c).ToString("x4", CultureInfo.InvariantCulture));
                }
                else
                {
                    output.Write(c);
                }
            }
            output.Write('"');
        }
    }
}
