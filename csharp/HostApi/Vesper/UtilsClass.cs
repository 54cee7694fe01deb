using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Security.Cryptography;
using System.Text;
using Engine;

namespace Vesper
{
    // The shell utilities; the ones over placement nodes, time and polygons are the host's (generated),
    // the ones over .NET objects (digests, serialisation) run here.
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

        // The digest of `bytes` as lower-case hexadecimal, two digits per byte.
        public static string GetHash(HashAlgorithm hashAlgorithm, byte[] bytes)
        {
            if (hashAlgorithm == null) throw new HostException("The hash algorithm is null");
            if (bytes == null) throw new HostException("The bytes to hash are null");
            byte[] digest = hashAlgorithm.ComputeHash(bytes);
            var text = new StringBuilder(digest.Length * 2);
            foreach (byte b in digest) text.Append(b.ToString("x2"));
            return text.ToString();
        }

        // Fits the "@root" element under `transform` to the screen's safe area.
        public static void FitScreen(PlacementNode transform, Canvas rootCanvas)
        {
            FitScreenOf(transform == null ? null : transform.sceneObject, rootCanvas);
        }

        // The component of kind T on the descendant of `findTrans` at the "/"-separated `uri`, or null.
        public static T GetChildComponent<T>(PlacementNode findTrans, string uri, bool isLog = true) where T : class
        {
            if (uri == null) throw new HostException("The path is null");
            SceneObject found = FindChildOf(findTrans == null ? null : findTrans.sceneObject, uri, isLog);
            return found == null ? null : found.GetComponent<T>();
        }

        public static T GetChildComponent<T>(string uri, PlacementNode findTrans, bool isLog = true) where T : class
        {
            return GetChildComponent<T>(findTrans, uri, isLog);
        }

        // Local position (0, 0, 0), local scale (1, 1, 1), local rotation angles (0, 0, 0).
        public static void ResetLocal(PlacementNode transform)
        {
            ResetLocalOf(transform == null ? null : transform.sceneObject);
        }

        // Local position (0, 0, 0); rotation and scale too unless the flags keep the node's own.
        public static void ResetTransform(PlacementNode transform, bool selfRotation = false, bool selfScale = false)
        {
            ResetTransformOf(transform == null ? null : transform.sceneObject, selfRotation, selfScale);
        }

        // 1970-01-01 00:00:00 read as local time and turned into UTC, plus `value` seconds, plus 8 hours.
        public static DateTime TimestampToDateTime(long value)
        {
            return new DateTime(TimestampToTicks(value), DateTimeKind.Utc);
        }
    }
}

// A segment of the polygon test: two 2D points.
public struct Line
{
    public Vector2 p1;
    public Vector2 p2;
}
