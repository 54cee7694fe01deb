using System;
using System.Threading.Tasks;
using Engine;
using Vesper;

namespace FrameworkProbe
{
    // Host calls from a worker thread, the way back through the dispatcher, the frame-rate counter and
    // string encryption.
    public class Marker : ScriptComponent { }

    public static class Roles
    {
        // One line per kind of host call made from a worker: generated members, the hand-written
        // calls behind a proxy's null test and name, and the readings the main thread makes in place
        // (a component's kept scene object, the frame time, a node's position).
        public static string FromAWorker()
        {
            SceneObject made = new SceneObject("made before the worker");
            Marker marker = made.AddComponent<Marker>();
            SceneObject keptOnTheMainThread = marker.sceneObject;
            Vector3 placedOnTheMainThread = made.placement.position;
            Func<string>[] calls =
            {
                () => { new SceneObject("made off the main thread"); return "accepted"; },
                () => "accepted " + (made == null),
                () => "accepted " + made.name,
                () => { made.name = "renamed off the main thread"; return "accepted"; },
                () => "accepted " + (marker.sceneObject == keptOnTheMainThread),
                () => "accepted " + Time.deltaTime,
                () => "accepted " + (made.placement.position == placedOnTheMainThread) + " " + made.placement.localPosition,
            };
            string[] lines = new string[calls.Length];
            for (int i = 0; i < calls.Length; i++)
            {
                Func<string> call = calls[i];
                lines[i] = Task.Run(() =>
                {
                    try { return call(); }
                    catch (HostException e) { return e.Message; }
                }).Result;
            }
            return string.Join("\n", lines);
        }

        public static void QueueFromAWorker()
        {
            MainThreadDispatcher.Initialize();
            Task.Run(() =>
            {
                MainThreadDispatcher.Enqueue(name => new SceneObject((string)name), "made on the main thread");
                MainThreadDispatcher.Enqueue(() => { throw new InvalidOperationException("a queued action failed"); });
                MainThreadDispatcher.Enqueue(() => new SceneObject("after the failure"));
            }).Wait();
        }

        public static float Fps() { return FrameRate.fps; }

        public static string Crypto()
        {
            string secret = StringCrypto.Encrypt("出牌 card 42", "table key");
            string again = StringCrypto.Encrypt("出牌 card 42", "table key");
            string back = StringCrypto.Decrypt(secret, "table key");
            char[] altered = secret.ToCharArray();
            altered[20] = altered[20] == 'A' ? 'B' : 'A';
            return back + "|" + (secret != again) + "|" + Refusal(() => StringCrypto.Decrypt(secret, "other key")) + "|" +
                   Refusal(() => StringCrypto.Decrypt(new string(altered), "table key")) + "|" +
                   Refusal(() => StringCrypto.Encrypt("x", "")) + "|" + StringCrypto.Decrypt(StringCrypto.Encrypt("", "k"), "k").Length;
        }

        static string Refusal(Func<string> call)
        {
            try { return "accepted " + call(); }
            catch (HostException e) { return e.Message; }
        }
    }
}
