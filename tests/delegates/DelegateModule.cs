// A small game module handing its lambdas to host slots (internal calls the test registers).
using System;
using System.Runtime.CompilerServices;
using Engine;

namespace HotFix
{
    public class Card
    {
        public int id;
    }

    // The host side of the slots: a C++ list search, a C++ toggle callback, a C++ holder of any delegate.
    // Errors come back as exception objects and are thrown here, the module's own ones unchanged.
    public static class HostSlots
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int FindIndexNative(int[] items, Delegate match, out Exception error);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetToggleNative(Delegate onToggle, out Exception error);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void HoldNative(Delegate callback, out Exception error);

        public static int FindIndex(int[] items, Predicate<int> match)
        {
            Exception error;
            int index = FindIndexNative(items, match, out error);
            if (error != null) throw error;
            return index;
        }

        // A list search given any delegate: the slot takes it as a predicate of int.
        public static int FindIndexWith(int[] items, Delegate match)
        {
            Exception error;
            int index = FindIndexNative(items, match, out error);
            if (error != null) throw error;
            return index;
        }

        public static void SetToggle(EngineAction<bool> onToggle)
        {
            Exception error;
            SetToggleNative(onToggle, out error);
            if (error != null) throw error;
        }

        public static void Hold(Delegate callback)
        {
            Exception error;
            HoldNative(callback, out error);
            if (error != null) throw error;
        }
    }

    public static class Lambdas
    {
        static string toggled = "";
        static WeakReference captured;

        public static int FirstAbove(int[] items, int limit) { return HostSlots.FindIndex(items, x => x > limit); }

        public static string FirstAboveThrowing(int[] items)
        {
            try
            {
                HostSlots.FindIndex(items, x => { throw new InvalidOperationException("no search today"); });
                return "no exception";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        public static string Toggled() { return toggled; }

        public static void ListenToToggle() { HostSlots.SetToggle(on => toggled += on ? "on;" : "off;"); }

        static string Refusal(Action handOver)
        {
            try
            {
                handOver();
                return "accepted";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        public static string HandOverUnregistered() { return Refusal(() => HostSlots.Hold(new Func<int, string, bool>((n, s) => true))); }
        public static string HandOverModuleObjectPredicate() { return Refusal(() => HostSlots.Hold(new Predicate<Card>(c => c.id > 0))); }
        public static string HandOverComparisonAsPredicate()
        {
            return Refusal(() => HostSlots.FindIndexWith(new[] { 1 }, new Comparison<int>((a, b) => a - b)));
        }
        public static string HandOverFuncAsPredicate()
        {
            return Refusal(() => HostSlots.FindIndexWith(new[] { 1, 5 }, new Func<int, bool>(x => x > 2)));
        }

        // Hands the host a lambda that captures an object only it references; the module watches that object.
        // The hand-over runs on a thread of its own that then ends, so that no stale copy of the object's
        // address stays on a stack that the collector scans conservatively.
        public static void HandOverCapturing()
        {
            var thread = new System.Threading.Thread(() =>
            {
                var card = new Card { id = 7 };
                captured = new WeakReference(card);
                HostSlots.Hold(new Action(() => card.id++));
            });
            thread.Start();
            thread.Join();
        }

        // Collects on a thread of its own too: the collector leaves addresses of what it marked on the
        // stack of the thread that ran it.
        public static bool CapturedAlive()
        {
            bool alive = true;
            var thread = new System.Threading.Thread(() =>
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                GC.Collect();
                alive = captured.IsAlive;
            });
            thread.Start();
            thread.Join();
            return alive;
        }
    }
}
