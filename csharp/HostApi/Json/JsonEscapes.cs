namespace Vesper.Json
{
    // The two-character escapes of JSON strings: the letter after the backslash and the character it stands for.
    static class JsonEscapes
    {
        const string Letters = "\"\\/bfnrt";
        const string Characters = "\"\\/\b\f\n\r\t";

        // The character an escape letter stands for; -1 for no such escape.
        public static int Unescape(int letter)
        {
            int i = letter < 0 ? -1 : Letters.IndexOf((char)letter);
            return i < 0 ? -1 : Characters[i];
        }

        // The escape letter of a character that has a short escape ('/' is written as it stands); -1 otherwise.
        public static int ShortEscape(char c)
        {
            int i = c == '/' ? -1 : Characters.IndexOf(c);
            return i < 0 ? -1 : Letters[i];
        }
    }
}
