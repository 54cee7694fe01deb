// A module for the script host's tests: plain calls, module components that record the moments
// reaching them, and scenarios that cross into the host.
using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace Probe
{
    public static class Calls
    {
        public static int Add(int a, int b) { return a + b; }
        public static string Echo(string text) { return text + "!"; }
        public static bool Not(bool value) { return !value; }
        public static double Half(double value) { return value / 2; }
        public static long Wide(long value) { return value * 2; }
        public static void Throw(string message) { throw new InvalidOperationException(message); }
        public static object Nothing() { return null; }
    }

    public class Counter
    {
        protected int count;
        public Counter() { count = 10; }
        public int Next() { return ++count; }
        public virtual string Kind() { return "base"; }
    }

    public class Derived : Counter
    {
        public override string Kind() { return "derived"; }
    }

    public class Outer
    {
        public class Inner { }
    }

    public class NoDefaultConstructor
    {
        public NoDefaultConstructor(int value) { }
    }

    // What the module components saw, in order.
    public static class Journal
    {
        public static readonly List<string> lines = new List<string>();
        public static string Text() { return string.Join(",", lines.ToArray()); }
        public static void Clear() { lines.Clear(); }
        public static void Add(string line) { lines.Add(line); }
    }

    public class Recorder : ScriptComponent
    {
        public Recorder() { Journal.Add("ctor(" + (sceneObject != null) + ")"); }
        void Awake() { Journal.Add("awake"); }
        void OnEnable() { Journal.Add("enable"); }
        void Start() { Journal.Add("start"); }
        void Update() { Journal.Add("update"); }
        void LateUpdate() { Journal.Add("late"); }
        void OnApplicationPause(bool paused) { Journal.Add("pause(" + paused + ")"); }
        void OnDisable() { Journal.Add("disable"); }
        void OnDestroy() { Journal.Add("destroy"); }
    }

    public class Ticker : ScriptComponent
    {
        public static int ticks;
        void Update() { ++ticks; }
    }

    public class FaultyTicker : ScriptComponent
    {
        void Update() { throw new InvalidOperationException("tick failed"); }
    }

    public class Quiet : ScriptComponent { }

    public class PlainComponentChild : Component { }

    public class Payload
    {
        public int id;
        public string name;
    }

    public static class Scenarios
    {
        public static SceneObject AddRecorder(bool active)
        {
            SceneObject o = new SceneObject("recorder");
            o.SetActive(active);
            Recorder r = o.AddComponent<Recorder>();
            Journal.Add("added");
            Journal.Add(ReferenceEquals(o.GetComponent<Recorder>(), r) ? "found" : "not found");
            Journal.Add("by name " + ReferenceEquals(o.GetComponent("Recorder"), r));
            Journal.Add("all " + o.GetComponents<Recorder>().Length);
            Journal.Add("host lookup " + (o.GetComponent<ScriptComponent>() != null));
            Journal.Add("back " + ReferenceEquals(r.sceneObject, o));
            return o;
        }

        public static void SetActive(SceneObject o, bool active) { o.SetActive(active); }

        public static void Destroy(EngineObject o) { EngineObject.Destroy(o); }

        public static SceneObject AddTickers(int count)
        {
            SceneObject o = new SceneObject("tickers");
            for (int i = 0; i < count; ++i) o.AddComponent<Ticker>();
            return o;
        }

        public static void AddFaultyTicker(SceneObject o) { o.AddComponent<FaultyTicker>(); }

        public static string AddNeedingAdapter()
        {
            SceneObject o = new SceneObject("plain");
            object added = o.AddComponent<PlainComponentChild>();
            return added == null ? "null" : "component";
        }

        public static Vector3 MovedBy(SceneObject o, Vector3 offset)
        {
            o.placement.position = offset;
            return o.placement.TransformPoint(offset);
        }

        public static string CatchDestroyedAccess()
        {
            SceneObject o = new SceneObject("gone");
            EngineObject.DestroyImmediate(o);
            try
            {
                o.SetActive(true);
                return "no exception";
            }
            catch (HostException e)
            {
                return "caught " + e.Message;
            }
        }

        public static string CatchNullArgument()
        {
            try
            {
                EngineObject.Destroy(null);
                return "no exception";
            }
            catch (HostException e)
            {
                return "caught " + e.Message;
            }
        }

        static SceneObject kept;

        public static bool Keep(string name)
        {
            kept = new SceneObject(name);
            return kept != null && ReferenceEquals(SceneObject.Find(name), kept);
        }

        public static bool KeptIsNull() { return kept == null; }
        public static bool KeptIsReferenceNull() { return ReferenceEquals(kept, null); }
        public static void DestroyKept() { EngineObject.Destroy(kept); }

        public static void CreateAndDestroy(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                SceneObject o = new SceneObject("transient");
                o.placement.localPosition = new Vector3(i, 0, 0);
                EngineObject.Destroy(o);
            }
        }

        public static void Collect() { GC.Collect(); GC.WaitForPendingFinalizers(); }

        public static byte[] SerializePayload() { return UtilsClass.Serialize(new SerializablePayload { id = 7, name = "七" }); }

        public static string DeserializePayload(byte[] bytes)
        {
            SerializablePayload p = (SerializablePayload)UtilsClass.Deserialize(bytes);
            return p.id + " " + p.name;
        }
    }

    [Serializable]
    public class SerializablePayload
    {
        public int id;
        public string name;
    }
}

namespace Probe
{
    public static class Shell
    {
        // The GM console switched on through its singleton, read back through a second lookup.
        public static bool EnableGM()
        {
            ComponentSingleton<GM>.Instance.enable = true;
            return ComponentSingleton<GM>.Instance.enable &&
                   ReferenceEquals(ComponentSingleton<GM>.Instance, ComponentSingleton<GM>.Instance);
        }

        // The sharing component the SDK manager holds, by the name of its object ("" when none).
        public static string SharingObjectName()
        {
            var sharing = Singleton<SDKManager>.Instance.sharingComponent;
            return sharing == null ? "" : sharing.sceneObject.name;
        }

        public static void ClearSharing() { Singleton<SDKManager>.Instance.sharingComponent = null; }
    }
}

namespace Probe
{
    public static class Clicks
    {
        public static int count;

        // A module method and a lambda on the click slot of the object's event hub.
        public static bool Attach(SceneObject o)
        {
            UIEvent events = UIEvent.Get(o);
            events.onClick = () => count += 1;
            events.onClick += () => count += 10;
            return events.onClick != null && events.onEnter == null;
        }

        public static void Detach(SceneObject o) { UIEvent.Get(o).onClick = null; }
    }
}
