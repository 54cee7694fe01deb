// Module components that destroy scene objects from inside the calls the host makes into them.
using Engine;

namespace HotFix
{
    public static class Log
    {
        public static string text = "";
        public static string Text() { return text; }
    }

    // Destroys its own object in its constructor.
    public class GoneInConstructor : ScriptComponent
    {
        public GoneInConstructor() { if (sceneObject != null) EngineObject.DestroyImmediate(sceneObject); }
        void Awake() { Log.text += "awake ctor;"; }
    }

    // Destroys its own object in Awake.
    public class GoneInAwake : ScriptComponent
    {
        void Awake() { Log.text += "awake self;"; EngineObject.DestroyImmediate(sceneObject); }
        void OnEnable() { Log.text += "enable self;"; }
        void Start() { Log.text += "start self;"; }
    }

    // Destroys its own object when enabled.
    public class GoneInEnable : ScriptComponent
    {
        void OnEnable() { Log.text += "enable gone;"; EngineObject.DestroyImmediate(sceneObject); }
        void Start() { Log.text += "start gone;"; }
    }

    // Destroys its own object in Start.
    public class GoneInStart : ScriptComponent
    {
        void Start() { Log.text += "start;"; EngineObject.DestroyImmediate(sceneObject); }
        void Update() { Log.text += "update gone;"; }
    }

    // Destroys the object named "Victim" in Awake.
    public class KillsVictim : ScriptComponent
    {
        void Awake()
        {
            Log.text += "awake killer;";
            SceneObject victim = SceneObject.Find("Victim");
            if (victim != null) EngineObject.DestroyImmediate(victim);
        }
    }

    public class Plain : ScriptComponent
    {
        public int hp;
        void Awake() { Log.text += "awake plain;"; }
    }

    // A property setter that destroys its own object while the binder applies values.
    public class GoneInSetter : ScriptComponent
    {
        public int Hp { set { EngineObject.DestroyImmediate(sceneObject); } }
        void Awake() { Log.text += "awake setter;"; }
    }

    // In its first Update adds many components elsewhere (the dispatcher's tables grow) and destroys a
    // ticking object; no destroyed component may tick afterwards.
    public class Spawner : ScriptComponent
    {
        bool done;
        void Update()
        {
            if (done) return;
            done = true;
            SceneObject crowd = new SceneObject("crowd");
            for (int i = 0; i < 200; ++i) crowd.AddComponent<Counter>();
            SceneObject doomed = SceneObject.Find("Doomed");
            if (doomed != null) EngineObject.DestroyImmediate(doomed);
        }
    }

    public class Counter : ScriptComponent
    {
        public static int ticks;
        void Update() { ++ticks; }
    }

    public class DoomedTicker : ScriptComponent
    {
        void Update() { Log.text += "doomed tick;"; }
        void OnDestroy() { Log.text += "doomed destroyed;"; }
    }

    // Destroys its own object again while it is being torn down.
    public class GoneInDisable : ScriptComponent
    {
        void OnDisable() { Log.text += "disable;"; EngineObject.DestroyImmediate(sceneObject); }
    }

    // Destroys its object's parent while being torn down with it.
    public class KillsParentOnDestroy : ScriptComponent
    {
        void OnDestroy() { Log.text += "destroy child;"; EngineObject.DestroyImmediate(sceneObject.parent); }
    }

    public static class Driver
    {
        public static void AddTearDownCases()
        {
            new SceneObject("Twice").AddComponent<GoneInDisable>();
            SceneObject parent = new SceneObject("Parent");
            SceneObject child = new SceneObject("Child");
            child.SetParent(parent);
            child.AddComponent<KillsParentOnDestroy>();
        }

        // Adds a component of the named class to a new object; false when the add returned nothing.
        public static bool Add(string objectName, string type)
        {
            SceneObject o = new SceneObject(objectName);
            switch (type)
            {
                case "GoneInConstructor": return o.AddComponent<GoneInConstructor>() != null;
                case "GoneInAwake": return o.AddComponent<GoneInAwake>() != null;
                case "GoneInEnable": return o.AddComponent<GoneInEnable>() != null;
                case "GoneInStart": return o.AddComponent<GoneInStart>() != null;
                case "KillsVictim": return o.AddComponent<KillsVictim>() != null;
                case "Spawner": return o.AddComponent<Spawner>() != null;
                case "DoomedTicker": return o.AddComponent<DoomedTicker>() != null;
            }
            return false;
        }

        public static int Ticks() { return Counter.ticks; }

        public static void Reset() { Log.text = ""; }
    }
}
