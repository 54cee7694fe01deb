using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Vesper
{
    // A host call failed on the native side (a destroyed object, a bad argument, a native error); the
    // message says why. Module code may catch it like any other exception.
    public class HostException : Exception
    {
        public HostException(string message) : base(message) { }
    }
}

namespace Vesper.Interop
{
    internal static class HostError
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string TakeMessage();

        // The failure the last host call on this thread reported, as an exception to throw.
        internal static Exception Take()
        {
            return new HostException(TakeMessage());
        }
    }

    // Whether CLRBindings.Initialize ran in this domain: generated members then take their fast
    // internal calls, else the general by-name path.
    internal static class HostBindings
    {
        internal static bool Ready = false;

        // Run by CLRBindings.Initialize once the host accepted it on this thread (the host's main
        // thread): the in-place readings may start.
        internal static void Start()
        {
            FrameTimes.Attach();
            HostThread.known = true;
        }
    }

    // Whether this thread is known to be the host's main thread. The in-place readings (liveness of
    // proxies, frame time) need it; elsewhere members take their host call, which refuses other threads.
    internal static class HostThread
    {
        [ThreadStatic] internal static bool known;
    }

    // The current engine's frame time, read in place through the host's slot of the current engine (no
    // call per reading, and always this frame's values, whoever reads them and when).
    internal static unsafe class FrameTimes
    {
        // The engine's block of readings (engine::FrameTime::Values), field for field.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Values
        {
            public long frameCount;
            public double time;
            public double unscaledTime;
            public float deltaTime;
            public float unscaledDeltaTime;
            public float timeScale;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr CurrentEngineSlot();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr CurrentValues();

        static IntPtr* currentEngine;
        static IntPtr engine;
        static Values* values;

        internal static void Attach()
        {
            currentEngine = (IntPtr*)CurrentEngineSlot();
        }

        // The readings of the engine running now; null when they have to be asked for (another thread,
        // bindings not started, no engine).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static Values* Current()
        {
            if (HostThread.known && *currentEngine == engine && engine != IntPtr.Zero) return values;
            return Locate();
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Values* Locate()
        {
            if (!HostThread.known) return null;
            IntPtr running = *currentEngine;
            if (running == IntPtr.Zero) return null;
            values = (Values*)CurrentValues();
            engine = running;
            return values;
        }
    }

    internal static class HostReflection
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern object Call(string member, object receiver, object[] args, ref int failed);

        internal static object Invoke(string member, object receiver, object[] args)
        {
            int failed = 0;
            object result = Call(member, receiver, args, ref failed);
            if (failed != 0) throw HostError.Take();
            return result;
        }
    }

    internal static unsafe class HostObjects
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool IsAlive(long id, ref int failed);
        // Whether the proxy's object lives, read in place from the alive flag the host gave it: no call.
        // False when not known here (another thread, bindings not started): the caller then asks the host.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static bool IsAliveInPlace(global::Engine.EngineObject o)
        {
            byte* alive = (byte*)o.aliveFlag;
            return HostThread.known && alive != null && *alive != 0;
        }

        internal static bool IsAlive(global::Engine.EngineObject o)
        {
            if (HostThread.known) return IsAliveInPlace(o);
            int failed = 0;
            long id = o.nativeId;
            bool alive = IsAlive(id, ref failed);
            if (failed != 0) throw HostError.Take();
            return alive;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetName(long id, ref int failed);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetName(long id, string name, ref int failed);
    }

    internal static class HostSingletons
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Slot(string typeName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object Get(int slot, ref int failed);
    }
}
