// A module loading an asset asynchronously through the host API.
using System.Threading.Tasks;

namespace HotFix
{
    public static class AssetProbe
    {
        static Task<Engine.Asset> pending;
        static string continued = "";

        public static void Start(string path)
        {
            continued = "";
            pending = Vesper.AssetMgr.LoadAsync(path, typeof(Engine.TextAsset));
            pending.ContinueWith(t => continued = t.Result == null ? "null" : t.Result.path, TaskContinuationOptions.ExecuteSynchronously);
        }

        public static string State()
        {
            if (!pending.IsCompleted) return "pending";
            return (pending.Result == null ? "null" : pending.Result.path) + "|" + continued;
        }
    }
}
