// The module of the script host's benchmark: module components with a per-frame step, and loops that
// call a host member or a module method with the same arithmetic.
using Engine;

namespace Bench
{
    public class Ticker : ScriptComponent
    {
        public static int ticks;
        int own;
        void Update() { ++own; ++ticks; }
    }

    // Reads the frame time and moves its node, every frame.
    public class Mover : ScriptComponent
    {
        void Update()
        {
            Vector3 p = placement.localPosition;
            p.x += Time.deltaTime;
            placement.localPosition = p;
        }
    }

    // A managed object with a managed property of the same shape as a node's position.
    public class ManagedPlacement
    {
        Vector3 value = new Vector3(1, 2, 3);
        public Vector3 position { get { return value; } }
    }

    public static class Scenarios
    {
        public static SceneObject AddMovers(int count)
        {
            SceneObject last = null;
            for (int i = 0; i < count; ++i)
            {
                last = new SceneObject("mover");
                last.AddComponent<Mover>();
            }
            return last;
        }

        // `component.placement.position` read `count` times.
        public static float HostPropertyLoop(SceneObject o, int count)
        {
            Component c = o.GetComponent<Ticker>();
            float sum = 0;
            for (int i = 0; i < count; ++i) sum += c.placement.position.x;
            return sum;
        }

        // A managed property of the same type read `count` times.
        public static float ManagedPropertyLoop(int count)
        {
            ManagedPlacement m = new ManagedPlacement();
            float sum = 0;
            for (int i = 0; i < count; ++i) sum += m.position.x;
            return sum;
        }

        public static SceneObject AddTickers(int count)
        {
            SceneObject last = null;
            for (int i = 0; i < count; ++i)
            {
                last = new SceneObject("ticker");
                last.AddComponent<Ticker>();
            }
            return last;
        }

        // The placement's point transform done by the host, `count` times.
        public static float HostLoop(SceneObject o, int count)
        {
            PlacementNode node = o.placement;
            Vector3 p = new Vector3(1, 2, 3);
            float sum = 0;
            for (int i = 0; i < count; ++i)
            {
                p.x = i;
                sum += node.TransformPoint(p).x;
            }
            return sum;
        }

        // The same arithmetic in a module method: scale, rotate by a quaternion, translate.
        static Vector3 TransformPoint(Vector3 p, Vector3 scale, Quaternion q, Vector3 position)
        {
            Vector3 v = new Vector3(p.x * scale.x, p.y * scale.y, p.z * scale.z);
            float tx = 2 * (q.y * v.z - q.z * v.y), ty = 2 * (q.z * v.x - q.x * v.z), tz = 2 * (q.x * v.y - q.y * v.x);
            return new Vector3(v.x + q.w * tx + (q.y * tz - q.z * ty) + position.x,
                               v.y + q.w * ty + (q.z * tx - q.x * tz) + position.y,
                               v.z + q.w * tz + (q.x * ty - q.y * tx) + position.z);
        }

        public static float ModuleLoop(int count)
        {
            Vector3 p = new Vector3(1, 2, 3), scale = Vector3.one, position = new Vector3(4, 5, 6);
            Quaternion q = Quaternion.identity;
            float sum = 0;
            for (int i = 0; i < count; ++i)
            {
                p.x = i;
                sum += TransformPoint(p, scale, q, position).x;
            }
            return sum;
        }
    }
}

namespace HotFix
{
    // The entry the start-up figure runs to its return.
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            SceneObject table = new SceneObject("table");
            table.placement.position = new Vector3(0, 1, 0);
            table.AddComponent<Bench.Ticker>();
            Debug.Log("bench entry on " + main.name + " for " + platform);
        }
    }
}
