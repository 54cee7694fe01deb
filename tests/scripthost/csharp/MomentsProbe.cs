using Engine;

// Module components whose moments return values, and one that hears its UI rectangle change size.
namespace MomentsProbe
{
    public class Counter : ScriptComponent
    {
        public static int frames;
        public static int paused;

        int Update() { return ++frames; }
        bool OnApplicationPause(bool pause) { paused += pause ? 1 : 0; return pause; }
    }

    public class Resized : ScriptComponent
    {
        public static int times;

        void OnRectSizeChanged() { ++times; }
    }

    public static class Moments
    {
        public static void Attach(SceneObject o) { o.AddComponent<Counter>(); o.AddComponent<Resized>(); }
        public static int Frames() { return Counter.frames; }
        public static int Resizes() { return Resized.times; }
    }
}
