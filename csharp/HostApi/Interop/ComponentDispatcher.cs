using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Vesper.Interop
{
    // Delivers the engine's moments to module components. Each component's methods are resolved once
    // (by name and parameter count, cached per class, absence included) into typed delegates; the
    // per-frame moments reach every component that defines them in one call from the host per moment
    // kind per frame, which walks the batch here instead of crossing once per component.
    internal static class ComponentDispatcher
    {
        // Moment numbers and their bits in the mask Register returns; must match the native side.
        internal const int Awake = 0, Enable = 1, Start = 2, Pause = 3, Focus = 4, Disable = 5, Destroy = 6,
            Frame = 7, LateFrame = 8, Gui = 9, SizeChange = 10, Count = 11;

        static readonly string[] names = {
            "Awake", "OnEnable", "Start", "OnApplicationPause", "OnApplicationFocus", "OnDisable", "OnDestroy",
            "Update", "LateUpdate", "OnGUI", "OnRectSizeChanged" };
        static readonly int[] parameterCounts = { 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0 };

        sealed class Entry
        {
            public global::Engine.ScriptComponent component;
            public Action[] calls = new Action[Count];
            public Action<bool> pause, focus;
            public bool gone;  // unregistered: its slot may already serve another component
        }

        struct Due
        {
            public int slot;
            public Entry entry;
            public Action call;
        }

        // One per-frame kind's components in registration order; unregistered ones leave at the next run.
        sealed class Batch
        {
            public Due[] items = new Due[16];
            public int count;
            public bool dirty;

            public void Add(Due d)
            {
                if (count == items.Length) Array.Resize(ref items, count * 2);
                items[count++] = d;
            }

            public void Compact()
            {
                int kept = 0;
                for (int i = 0; i < count; ++i)
                    if (!items[i].entry.gone) items[kept++] = items[i];
                Array.Clear(items, kept, count - kept);
                count = kept;
                dirty = false;
            }
        }

        static readonly Dictionary<Type, MethodInfo[]> methodsByClass = new Dictionary<Type, MethodInfo[]>();
        static readonly List<Entry> entries = new List<Entry>();
        static readonly Batch[] batches = { new Batch(), new Batch(), new Batch() };

        static MethodInfo[] MethodsOf(Type type)
        {
            MethodInfo[] found;
            if (methodsByClass.TryGetValue(type, out found)) return found;
            found = new MethodInfo[Count];
            for (int moment = 0; moment < Count; ++moment)
                for (Type t = type; t != null && t != typeof(global::Engine.ScriptComponent) && found[moment] == null; t = t.BaseType)
                    foreach (MethodInfo m in t.GetMethods(BindingFlags.Instance | BindingFlags.Public |
                                                          BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
                        if (m.Name == names[moment] && m.GetParameters().Length == parameterCounts[moment])
                        {
                            found[moment] = m;
                            break;
                        }
            methodsByClass[type] = found;
            return found;
        }

        // A moment's method as a typed delegate whatever it returns (the result is dropped).
        static Action CallOf(object target, MethodInfo m)
        {
            if (m.ReturnType == typeof(void)) return (Action)Delegate.CreateDelegate(typeof(Action), target, m);
            Delegate f = Delegate.CreateDelegate(typeof(Func<>).MakeGenericType(m.ReturnType), target, m);
            return (Action)typeof(ComponentDispatcher).GetMethod("Dropping", BindingFlags.NonPublic | BindingFlags.Static)
                .MakeGenericMethod(m.ReturnType).Invoke(null, new object[] { f });
        }

        // The same for the moments with a flag; a parameter of another type than bool is called through
        // reflection (a conversion error then reaches the host's log at the call).
        static Action<bool> FlagCallOf(object target, MethodInfo m)
        {
            if (m.GetParameters()[0].ParameterType != typeof(bool))
                return flag => m.Invoke(target, new object[] { flag });
            if (m.ReturnType == typeof(void))
                return (Action<bool>)Delegate.CreateDelegate(typeof(Action<bool>), target, m);
            Delegate f = Delegate.CreateDelegate(typeof(Func<,>).MakeGenericType(typeof(bool), m.ReturnType), target, m);
            return (Action<bool>)typeof(ComponentDispatcher).GetMethod("DroppingFlag", BindingFlags.NonPublic | BindingFlags.Static)
                .MakeGenericMethod(m.ReturnType).Invoke(null, new object[] { f });
        }

        static Action Dropping<R>(Func<R> f) { return () => f(); }
        static Action<bool> DroppingFlag<R>(Func<bool, R> f) { return flag => f(flag); }

        // Takes a module component into slot `slot`; returns the bit mask of the moments its class defines.
        internal static int Register(global::Engine.ScriptComponent component, int slot)
        {
            MethodInfo[] methods = MethodsOf(component.GetType());
            Entry entry = new Entry { component = component };
            int mask = 0;
            for (int moment = 0; moment < Count; ++moment)
            {
                MethodInfo m = methods[moment];
                if (m == null) continue;
                mask |= 1 << moment;
                if (moment == Pause)
                    entry.pause = FlagCallOf(component, m);
                else if (moment == Focus)
                    entry.focus = FlagCallOf(component, m);
                else
                    entry.calls[moment] = CallOf(component, m);
            }
            while (entries.Count <= slot) entries.Add(null);
            entries[slot] = entry;
            for (int kind = 0; kind < 3; ++kind)
            {
                Action call = entry.calls[Frame + kind];
                if (call != null) batches[kind].Add(new Due { slot = slot, entry = entry, call = call });
            }
            return mask;
        }

        internal static void Unregister(int slot)
        {
            if (slot >= entries.Count || entries[slot] == null) return;
            entries[slot].gone = true;
            entries[slot] = null;
            for (int kind = 0; kind < 3; ++kind) batches[kind].dirty = true;
        }

        // One moment of one component; exceptions go back to the host, which logs them.
        internal static void Fire(int slot, int moment, bool argument)
        {
            Entry entry = slot < entries.Count ? entries[slot] : null;
            if (entry == null) return;
            if (moment == Pause) { if (entry.pause != null) entry.pause(argument); }
            else if (moment == Focus) { if (entry.focus != null) entry.focus(argument); }
            else if (entry.calls[moment] != null) entry.calls[moment]();
        }

        // Runs one per-frame moment kind (0 per frame, 1 late, 2 GUI) for every component whose slot the
        // host's running table marks. One component's exception does not stop the others.
        // `runningTable` holds the address of that table, read again for each component: a call may add
        // components (the host's table moves) or disable or destroy them (their mark goes). Components
        // added during the run are not started yet, so the run stops at the count it began with.
        internal static unsafe void Run(int kind, IntPtr runningTable)
        {
            Batch batch = batches[kind];
            if (batch.dirty) batch.Compact();
            int** running = (int**)runningTable;
            Due[] items = batch.items;
            int count = batch.count;
            // An unregistered component's mark is cleared by the host at once; its slot can serve a new
            // component, but that one is not started (not marked) before this batch is compacted again.
            for (int i = 0; i < count; ++i)
            {
                if ((*running)[items[i].slot] == 0) continue;
                try
                {
                    items[i].call();
                }
                catch (Exception e)
                {
                    Report(e);
                }
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ReportException(string type, string message, string stackTrace);

        internal static void Report(Exception e)
        {
            ReportException(e.GetType().FullName, e.Message, e.StackTrace);
        }
    }
}
