using System;
using System.Collections;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace FastPathProbe
{
    public static class Journal
    {
        static readonly List<string> lines = new List<string>();
        public static void Add(string line) { lines.Add(line); }
        public static string Take()
        {
            string text = string.Join(",", lines);
            lines.Clear();
            return text;
        }
    }

    // Records each Update by its tag.
    public class Target : ScriptComponent
    {
        public string tag = "?";
        void Update() { Journal.Add(tag); }
        void LateUpdate() { Journal.Add(tag + "'"); }
    }

    // Comes first in the batch; on its armed frame, does `action` to the target.
    public class Actor : ScriptComponent
    {
        public static string action;
        public static bool armed;
        public static Target target;

        void Update()
        {
            Journal.Add("A");
            if (!armed) return;
            armed = false;
            switch (action)
            {
                case "destroy now": EngineObject.DestroyImmediate(target.sceneObject); break;
                case "destroy at frame end": EngineObject.Destroy(target.sceneObject); break;
                case "disable": target.enabled = false; break;
                case "deactivate": target.sceneObject.SetActive(false); break;
                case "enable": target.enabled = true; break;
                case "replace":
                    EngineObject.DestroyImmediate(target.sceneObject);
                    new SceneObject("replacement").AddComponent<Target>().tag = "C";
                    break;
            }
        }
    }

    // Reads the frame time from a routine, each frame after a yield.
    public class TimeReader : ScriptComponent
    {
        public static string seen = "";
        void Start() { StartRoutine(Read()); }
        IEnumerator Read()
        {
            for (;;)
            {
                yield return null;
                seen += Time.frameCount + ":" + Time.deltaTime + ";";
            }
        }
    }

    public static class Scenarios
    {
        public static void Pair(string action)
        {
            Actor.action = action;
            Actor.armed = false;
            new SceneObject("actor").AddComponent<Actor>();
            Actor.target = new SceneObject("target").AddComponent<Target>();
            Actor.target.tag = "B";
        }

        // Arms the actor for the next frame (an enabling actor finds its target disabled).
        public static void Arm()
        {
            if (Actor.action == "enable") Actor.target.enabled = false;
            Actor.armed = true;
        }

        public static string Take() { return Journal.Take(); }

        static Target kept;
        static SceneObject keptObject;

        // A component whose sceneObject and placement were read (and so kept) before its destruction.
        public static string Keep()
        {
            keptObject = new SceneObject("kept");
            kept = keptObject.AddComponent<Target>();
            return kept.sceneObject.name + " " + (kept.placement.sceneObject == keptObject);
        }

        public static void DestroyKeptComponent() { EngineObject.Destroy(kept); }
        public static void DestroyKeptObjectNow() { EngineObject.DestroyImmediate(keptObject); }

        // What the kept component answers now: its null test, then each read, or the exception it raised.
        public static string ReadKept()
        {
            var reads = new Func<object>[] {
                () => kept.sceneObject.name,
                () => kept.placement.position,
                () => kept.enabled,
            };
            var parts = new List<string> { (kept == null).ToString(), (keptObject == null).ToString() };
            foreach (var read in reads)
            {
                try { parts.Add("read " + read()); }
                catch (HostException e) { parts.Add(e.Message); }
            }
            return string.Join("|", parts);
        }

        // Objects made and destroyed until a new one takes the kept component's slot: the kept one
        // must stay destroyed for it.
        public static string ReuseSlots(int count)
        {
            var made = new List<SceneObject>();
            for (int i = 0; i < count; ++i) made.Add(new SceneObject("filler"));
            return ReadKept() + "|fillers alive " + made.TrueForAll(o => o != null);
        }

        static SceneObject placed, placedParent;

        public static string Place()
        {
            placed = new SceneObject("placed");
            placed.placement.localPosition = new Vector3(1, 2, 3);
            return ReadPlaced();
        }

        // The world and the local position of the placed object, or the exception a read raised.
        public static string ReadPlaced()
        {
            try { return placed.placement.position + "|" + placed.placement.localPosition; }
            catch (HostException e) { return e.Message; }
        }

        public static void PutUnderAScaledParent()
        {
            placedParent = new SceneObject("placed parent");
            placedParent.placement.localPosition = new Vector3(10, 0, 0);
            placedParent.placement.localScale = new Vector3(2, 2, 2);
            placed.placement.SetParent(placedParent.placement);
        }

        public static void TakeToTheTop() { placed.placement.SetParent(null); }
        public static void DestroyPlacedNow() { EngineObject.DestroyImmediate(placed); }

        public static string Now() { return Time.frameCount + ":" + Time.deltaTime + ":" + Time.time + ":" + Time.unscaledDeltaTime; }
        public static void SetTimeScale(float scale) { Time.timeScale = scale; }
        public static void AddTimeReader() { new SceneObject("time reader").AddComponent<TimeReader>(); }
        public static string RoutineSaw()
        {
            string text = TimeReader.seen;
            TimeReader.seen = "";
            return text;
        }
    }
}
