using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Engine
{
    // The way back to the main thread: Enqueue may be called from any thread (a task, a socket's
    // callback); the actions run on the main thread at the start of the next frame, in queue order.
    // Host members themselves may only be called on the main thread.
    public static partial class MainThreadDispatcher
    {
        static readonly object gate = new object();
        static readonly Queue<KeyValuePair<Action<object>, object>> queue = new Queue<KeyValuePair<Action<object>, object>>();
        static volatile bool initialized;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Signal();

        // Starts the pump; call once on the main thread (again: nothing).
        public static void Initialize()
        {
            StartPump();
            initialized = true;
        }

        public static void Enqueue(Action<object> action, object argument)
        {
            if (action == null) throw new Vesper.HostException("The action is null");
            if (!initialized) throw new Vesper.HostException("MainThreadDispatcher.Initialize() has not run on the main thread");
            lock (gate) queue.Enqueue(new KeyValuePair<Action<object>, object>(action, argument));
            Signal();
        }

        public static void Enqueue(Action action)
        {
            if (action == null) throw new Vesper.HostException("The action is null");
            Enqueue(_ => action(), null);
        }

        // Called by the host's pump on the main thread; an action that throws is logged, the rest still run.
        static void Drain()
        {
            KeyValuePair<Action<object>, object>[] due;
            lock (gate)
            {
                due = queue.ToArray();
                queue.Clear();
            }
            foreach (var entry in due)
            {
                try
                {
                    entry.Key(entry.Value);
                }
                catch (Exception e)
                {
                    Vesper.Interop.ComponentDispatcher.Report(e);
                }
            }
        }
    }
}
