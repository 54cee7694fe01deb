using System;

namespace Vesper.Json
{
    // Malformed JSON text, or JSON that does not fit the type it is read into. Line and column (both from 1)
    // say where the reader stood; they are 0 when the error is not tied to a place in the text.
    public class JsonException : Exception
    {
        public int Line { get; private set; }
        public int Column { get; private set; }

        public JsonException(string message) : base(message) { }

        public JsonException(string message, Exception inner) : base(message, inner) { }

        public JsonException(string message, int line, int column)
            : base(message + " at line " + line + ", column " + column)
        {
            Line = line;
            Column = column;
        }

        public JsonException(string message, int line, int column, Exception inner)
            : base(message + " at line " + line + ", column " + column, inner)
        {
            Line = line;
            Column = column;
        }
    }
}
