// A module loading an asset asynchronously through the host API.
using System.Threading.Tasks;

namespace HotFix
{
    public static class AssetProbe
    {
        static Task<Engine.EngineObject> pending;
        static string continued = "";

        public static void Start(string path)
        {
            continued = "";
            pending = AssetMgr.LoadAsync(path, typeof(Engine.TextAsset));
            pending.ContinueWith(t => continued = t.Result == null ? "null" : ((Engine.Asset)t.Result).path, TaskContinuationOptions.ExecuteSynchronously);
        }

        // A template from the content, instantiated twice at the top of the active scene.
        public static string Instantiate(string path)
        {
            var template = (Engine.SceneObject)AssetMgr.Load(path, typeof(Engine.SceneObject));
            if (template == null) return "null";
            Engine.SceneObject a = Engine.SceneObject.Instantiate(template);
            Engine.SceneObject b = Engine.SceneObject.Instantiate(template, a);
            return a.name + " " + a.childCount + " " + b.placement.parent.sceneObject.name + " " + AssetMgr.State(path);
        }

        public static string State()
        {
            if (!pending.IsCompleted) return "pending";
            return (pending.Result == null ? "null" : ((Engine.Asset)pending.Result).path) + "|" + continued;
        }
    }
}
