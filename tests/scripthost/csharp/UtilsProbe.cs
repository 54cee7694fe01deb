using System;
using System.Security.Cryptography;
using System.Text;
using Engine;
using Vesper;

namespace UtilsProbe
{
    // The shell utilities called from a module; each check gives "name=value".
    public static class Utils
    {
        static string Refusal(Action call)
        {
            try { call(); return "accepted"; }
            catch (HostException e) { return e.Message; }
        }

        public static string Checks(SceneObject root)
        {
            var seen = new StringBuilder();
            Action<string, object> add = (name, value) => seen.Append(name).Append('=').Append(value).Append('|');
            Vector3 up = UtilsClass.GetVectorFromAngle(90);
            add("angle", Math.Round(up.x, 4) + "," + Math.Round(up.y, 4) + "," + up.z);
            add("hash", UtilsClass.GetHash(MD5.Create(), Encoding.ASCII.GetBytes("abc")));
            add("tag", UtilsClass.GetTextSpriteTag("emoji", 3));
            var square = new[] { new Vector2(0, 0), new Vector2(2, 0), new Vector2(2, 2), new Vector2(0, 2) };
            add("inside", UtilsClass.IsInPolygon(new Vector2(1, 1), square) + "," +
                          UtilsClass.IsInPolygon(new Vector2(2, 1), square) + "," +
                          UtilsClass.IsInPolygon(new Vector2(5, 5), square) + "," +
                          UtilsClass.IsInPolygon(new Vector2(1, 1), null));

            PlacementNode node = root.placement;
            node.localPosition = new Vector3(3, 4, 5);
            node.localScale = new Vector3(2, 2, 2);
            UtilsClass.ResetTransform(node, false, true);
            add("keptScale", node.localPosition.x + "," + node.localScale.x);
            UtilsClass.ResetLocal(node);
            add("reset", node.localScale.x);

            Image image = UtilsClass.GetChildComponent<Image>(node, "Panel/Icon", true);
            add("child", image == null ? "none" : image.sceneObject.name);
            add("missing", UtilsClass.GetChildComponent<Image>("Panel/Nothing", node, false) == null);

            long now = UtilsClass.GetNowTimeStamp();
            long local = (long)(DateTime.Now - new DateTime(1970, 1, 1)).TotalSeconds;
            add("now", Math.Abs(now - local) < 5);
            add("hour", (UtilsClass.TimestampToDateTime(3600) - UtilsClass.TimestampToDateTime(0)).TotalHours);
            add("farFuture", Refusal(() => UtilsClass.TimestampToDateTime(long.MaxValue / 2)));
            add("nullNode", Refusal(() => UtilsClass.ResetLocal(null)));
            add("nullCanvas", Refusal(() => UtilsClass.FitScreen(node, null)));
            return seen.ToString();
        }
    }
}
