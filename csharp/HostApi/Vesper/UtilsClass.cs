using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

namespace Vesper
{
    public static partial class UtilsClass
    {
        // The object graph in the runtime's binary format ([MS-NRBF]): the memory stream's whole internal
        // buffer, zero-padded behind the data; null for a null object.
        public static byte[] Serialize(object data)
        {
            if (data == null) return null;
            MemoryStream stream = new MemoryStream();
            new BinaryFormatter().Serialize(stream, data);
            return stream.GetBuffer();
        }

        // The object graph read back from such bytes (trailing zero bytes are ignored); null for none.
        public static object Deserialize(byte[] data)
        {
            if (data == null || data.Length == 0) return null;
            return new BinaryFormatter().Deserialize(new MemoryStream(data));
        }
    }
}
