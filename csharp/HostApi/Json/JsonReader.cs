using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace Vesper.Json
{
    // A pull reader of JSON text: each Read() moves to the next token and sets Token and Value.
    // Integers that fit 32 bits read as int, then long; other numbers as double. Malformed text raises
    // a JsonException carrying the line and column where the reader stood.
    public class JsonReader
    {
        enum State { Start, ObjectFirst, ObjectNext, AfterName, ArrayFirst, ArrayNext, Done }

        readonly TextReader input;
        readonly List<bool> containers = new List<bool>();  // true: object, false: array
        State state = State.Start;
        int peeked = -2;
        int line = 1;
        int column = 0;
        readonly StringBuilder buffer = new StringBuilder();

        public JsonToken Token { get; private set; }
        public object Value { get; private set; }
        public int MaxDepth { get; set; }
        // Where the current token starts (from 1).
        public int Line { get; private set; }
        public int Column { get; private set; }
        public int Depth { get { return containers.Count; } }

        public JsonReader(string json) : this(new StringReader(json ?? throw new ArgumentNullException("json"))) { }

        public JsonReader(TextReader reader)
        {
            input = reader ?? throw new ArgumentNullException("reader");
            MaxDepth = JsonMapper.MaxDepth;
        }

        // False at the end of the text after a complete value (or of an empty text).
        public bool Read()
        {
            SkipWhiteSpace();
            Line = line;
            Column = column + 1;
            int c = Peek();
            switch (state)
            {
                case State.Start:
                    if (c < 0) return End();
                    return ReadValueToken();
                case State.Done:
                    if (c < 0) return End();
                    throw Error("Unexpected text after the JSON value");
                case State.ObjectFirst:
                    if (c == '}') return CloseContainer(JsonToken.ObjectEnd);
                    return ReadPropertyName();
                case State.ObjectNext:
                    if (c == '}') return CloseContainer(JsonToken.ObjectEnd);
                    Expect(',', "Expected ',' or '}'");
                    SkipWhiteSpace();
                    MarkPosition();
                    return ReadPropertyName();
                case State.AfterName:
                    return ReadValueToken();
                case State.ArrayFirst:
                    if (c == ']') return CloseContainer(JsonToken.ArrayEnd);
                    return ReadValueToken();
                case State.ArrayNext:
                    if (c == ']') return CloseContainer(JsonToken.ArrayEnd);
                    Expect(',', "Expected ',' or ']'");
                    SkipWhiteSpace();
                    MarkPosition();
                    return ReadValueToken();
            }
            return false;
        }

        // Names the place of the next unread character: where the text stopped making sense.
        internal JsonException Error(string message)
        {
            return new JsonException(message, line, column + 1);
        }

        // Names the start of the current token: where a value that does not fit its type begins.
        internal JsonException ErrorAtToken(string message, Exception inner = null)
        {
            return inner == null ? new JsonException(message, Line, Column) : new JsonException(message, Line, Column, inner);
        }

        bool End()
        {
            if (containers.Count > 0 || state == State.AfterName) throw Error("Unexpected end of JSON text");
            Token = JsonToken.None;
            Value = null;
            return false;
        }

        void MarkPosition()
        {
            Line = line;
            Column = column + 1;
        }

        bool ReadPropertyName()
        {
            if (Peek() != '"') throw Error(Peek() < 0 ? "Unexpected end of JSON text" : "Expected a property name");
            string name = ReadString();
            SkipWhiteSpace();
            Expect(':', "Expected ':' after the property name");
            state = State.AfterName;
            Token = JsonToken.PropertyName;
            Value = name;
            return true;
        }

        bool ReadValueToken()
        {
            int c = Peek();
            if (c < 0) throw Error("Unexpected end of JSON text");
            switch (c)
            {
                case '{': return OpenContainer(true);
                case '[': return OpenContainer(false);
                case '"': return Scalar(JsonToken.String, ReadString());
                case 't': ReadLiteral("true"); return Scalar(JsonToken.Boolean, true);
                case 'f': ReadLiteral("false"); return Scalar(JsonToken.Boolean, false);
                case 'n': ReadLiteral("null"); return Scalar(JsonToken.Null, null);
            }
            if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
            throw Error("Unexpected character '" + (char)c + "'");
        }

        bool OpenContainer(bool isObject)
        {
            if (containers.Count >= MaxDepth) throw Error("JSON nested deeper than " + MaxDepth + " levels");
            Next();
            containers.Add(isObject);
            state = isObject ? State.ObjectFirst : State.ArrayFirst;
            Token = isObject ? JsonToken.ObjectStart : JsonToken.ArrayStart;
            Value = null;
            return true;
        }

        bool CloseContainer(JsonToken token)
        {
            Next();
            containers.RemoveAt(containers.Count - 1);
            AfterValue();
            Token = token;
            Value = null;
            return true;
        }

        bool Scalar(JsonToken token, object value)
        {
            AfterValue();
            Token = token;
            Value = value;
            return true;
        }

        void AfterValue()
        {
            if (containers.Count == 0)
                state = State.Done;
            else
                state = containers[containers.Count - 1] ? State.ObjectNext : State.ArrayNext;
        }

        void ReadLiteral(string word)
        {
            foreach (char expected in word)
            {
                if (Peek() != expected) throw Error("Invalid literal, expected '" + word + "'");
                Next();
            }
            int c = Peek();
            if (c >= 0 && (char.IsLetterOrDigit((char)c) || c == '_')) throw Error("Invalid literal, expected '" + word + "'");
        }

        bool ReadNumber()
        {
            buffer.Length = 0;
            bool integral = true;
            if (Peek() == '-') buffer.Append((char)Next());
            if (Peek() == '0')
                buffer.Append((char)Next());
            else if (!AppendDigits())
                throw Error("Invalid number");
            if (Peek() == '.')
            {
                integral = false;
                buffer.Append((char)Next());
                if (!AppendDigits()) throw Error("Invalid number: digits expected after '.'");
            }
            if (Peek() == 'e' || Peek() == 'E')
            {
                integral = false;
                buffer.Append((char)Next());
                if (Peek() == '+' || Peek() == '-') buffer.Append((char)Next());
                if (!AppendDigits()) throw Error("Invalid number: digits expected in the exponent");
            }
            int after = Peek();
            if (after >= 0 && (char.IsLetterOrDigit((char)after) || after == '.'))
                throw Error("Invalid number");
            string text = buffer.ToString();
            if (integral)
            {
                int i;
                if (int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out i))
                    return Scalar(JsonToken.Int, i);
                long l;
                if (long.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out l))
                    return Scalar(JsonToken.Long, l);
            }
            double d;
            if (!double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out d) || double.IsInfinity(d))
                throw Error("Number out of range");
            return Scalar(JsonToken.Double, d);
        }

        bool AppendDigits()
        {
            bool any = false;
            while (Peek() >= '0' && Peek() <= '9')
            {
                buffer.Append((char)Next());
                any = true;
            }
            return any;
        }

        string ReadString()
        {
            Next();  // the opening quote
            buffer.Length = 0;
            while (true)
            {
                int c = Next();
                if (c < 0) throw Error("Unterminated string");
                if (c == '"') return buffer.ToString();
                if (c < 0x20) throw Error("Control character in a string");
                if (c != '\\')
                {
                    buffer.Append((char)c);
                    continue;
                }
                int e = Next();
                if (e == 'u')
                {
                    buffer.Append(ReadHexUnit());
                    continue;
                }
                int unescaped = JsonEscapes.Unescape(e);
                if (unescaped < 0) throw Error("Invalid escape in a string");
                buffer.Append((char)unescaped);
            }
        }

        char ReadHexUnit()
        {
            int value = 0;
            for (int i = 0; i < 4; ++i)
            {
                int c = Next();
                int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : -1;
                if (digit < 0) throw Error("Invalid \\u escape in a string");
                value = value * 16 + digit;
            }
            return (char)value;
        }

        void Expect(char expected, string message)
        {
            if (Peek() != expected) throw Error(Peek() < 0 ? "Unexpected end of JSON text" : message);
            Next();
        }

        void SkipWhiteSpace()
        {
            while (true)
            {
                int c = Peek();
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                    Next();
                else
                    return;
            }
        }

        int Peek()
        {
            if (peeked == -2) peeked = input.Read();
            return peeked;
        }

        int Next()
        {
            int c = Peek();
            peeked = -2;
            if (c == '\n')
            {
                ++line;
                column = 0;
            }
            else if (c >= 0)
            {
                ++column;
            }
            return c;
        }
    }
}
