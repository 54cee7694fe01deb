// A small game module whose classes derive from adapted host types.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace HotFix
{
    public class Plain : EventArgs
    {
    }

    // Its text form asks the host for the adaptor's own text form.
    public class Named : EventArgs
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string HostText(object self);

        public override string ToString() { return "Named(" + HostText(this) + ")"; }
    }

    public class QuietError : Exception
    {
    }

    public class LoudError : Exception
    {
        public override string Message { get { return "loud: " + base.Message; } }
    }

    public class Pause
    {
        public float seconds;
    }

    public class Deck : IEnumerable
    {
        public IEnumerator GetEnumerator() { yield return 1; }
    }

    public class Probe
    {
        public int Score(int x) { return x; }
        public void Touch(ref int x) { x++; }
    }

    public static class Steps
    {
        public static List<string> log = new List<string>();

        public static IEnumerator Run()
        {
            log.Add("start");
            yield return null;
            log.Add("after a frame");
            yield return new Pause { seconds = 0.5f };
            log.Add("after half a second");
            yield return Inner();
            log.Add("end");
        }

        static IEnumerator Inner()
        {
            log.Add("inner");
            yield return null;
            log.Add("inner end");
        }

        public static string Log() { return string.Join(";", log); }
    }
}
