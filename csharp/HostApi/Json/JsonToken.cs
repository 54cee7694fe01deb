namespace Vesper.Json
{
    // What the reader has just read.
    public enum JsonToken
    {
        None,
        ObjectStart,
        PropertyName,
        ObjectEnd,
        ArrayStart,
        ArrayEnd,
        Int,
        Long,
        Double,
        String,
        Boolean,
        Null,
    }
}
