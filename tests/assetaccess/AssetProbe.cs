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

        static Task<string> sceneLoad;
        static string sceneCallback = "";

        public static void LoadScene(string path, bool additive)
        {
            sceneCallback = "";
            sceneLoad = Engine.Scenes.LoadSceneAsync(path, additive, name => sceneCallback = name ?? "null");
        }

        // The loaded scene's name, the callback's, then the loaded scenes and the first root of the new one.
        public static string SceneState()
        {
            if (!sceneLoad.IsCompleted) return "pending";
            var names = new System.Collections.Generic.List<string>();
            for (int i = 0; i < Engine.Scenes.sceneCount; ++i) names.Add(Engine.Scenes.GetSceneNameAt(i));
            string root = sceneLoad.Result == null || Engine.Scenes.GetRootCount(sceneLoad.Result) == 0 ? "-" :
                Engine.Scenes.GetRoot(sceneLoad.Result, 0).name;
            return (sceneLoad.Result ?? "null") + "|" + sceneCallback + "|" + string.Join(",", names.ToArray()) + "|" + root;
        }

        // The binders of scenes loaded after the manager exists bind on the module's domain.
        public static void BindAndLoadScene(string path)
        {
            ClassBindMgr.Instantiate();
            LoadScene(path, true);
        }

        public static string Seated() { return Seat.journal; }

        public static string UnloadScene(string name)
        {
            return Engine.Scenes.UnloadScene(name) + " active " + Engine.Scenes.activeSceneName;
        }

        // Every kind of content asset through Load, the facade's state queries, and the releases.
        public static string Kinds()
        {
            var parts = new System.Collections.Generic.List<string>();
            var text = (Engine.TextAsset)AssetMgr.Load("Assets/Res/UI/Login.txt", typeof(Engine.TextAsset));
            parts.Add(text.text + " " + text.length);
            parts.Add(AssetMgr.State("Assets/Res/UI/Login.txt") + " " + AssetMgr.Progress("Assets/Res/UI/Login.txt") + " '" +
                      AssetMgr.Error("Assets/Res/UI/Login.txt") + "'");
            AssetMgr.Unload("Assets/Res/UI/Login.txt", false);
            AssetMgr.UnloadBundle("Assets/Res/UI/Login.txt", true);
            var template = (Engine.SceneObjectTemplate)AssetMgr.Load("Assets/Res/UI/Card.template.json", typeof(Engine.SceneObject));
            parts.Add(template.path);
            var scene = (Engine.SceneAsset)AssetMgr.Load("Assets/Res/Scenes/Table.scene.json", typeof(Engine.SceneAsset));
            parts.Add(scene.sceneName);
            var atlas = (Engine.SpriteAtlas)AssetMgr.Load("Assets/Res/UI/Cards.atlas.json", typeof(Engine.SpriteAtlas));
            Engine.Sprite ace = atlas.GetSprite("ace");
            parts.Add(atlas.spriteCount + " " + ace.rect + " " + ace.pivot);
            parts.Add((atlas.GetSprite("joker") == null).ToString());
            return string.Join("|", parts.ToArray());
        }

        public static string State()
        {
            if (!pending.IsCompleted) return "pending";
            return (pending.Result == null ? "null" : ((Engine.Asset)pending.Result).path) + "|" + continued;
        }
    }

    // A module class named by a binder in a content scene.
    public class Seat : Engine.ScriptComponent
    {
        internal static string journal = "";
        public int number;
        public string label;
        public Engine.SceneObject home;

        void Awake()
        {
            journal += "awake " + label + " " + number + " " + (home == sceneObject) + " on " + sceneObject.name + ";";
        }
    }
}
