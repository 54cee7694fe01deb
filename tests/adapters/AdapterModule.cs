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

namespace HotFix
{
    using Engine;

    // Scroller data sources: a full one, one whose RefreshCell and one whose GetNumberOfCells exist only
    // as explicit interface implementations (so the host finds no method of that name).
    public class Pages : IScrollerDelegate
    {
        public static string journal = "";

        public int GetNumberOfCells(VirtualScrollList scroller) { return 3; }
        public float GetCellViewSize(VirtualScrollList scroller, int dataIndex) { return 50; }
        public SceneObject GetCellPrefab(VirtualScrollList scroller, int dataIndex, int cellIndex) { return null; }
        public void RefreshCell(SceneObject cell, int dataIndex, int cellIndex) { journal += "cell " + dataIndex + ";"; }

        public static string Journal() { return journal; }

        public static void AttachTo(VirtualScrollList list, int kind)
        {
            journal = "";
            if (kind == 0) list.SetDelegate(new Pages());
            else if (kind == 1) list.SetDelegate(new PagesWithoutRefresh());
            else list.SetDelegate(new PagesWithoutCount());
        }
    }

    public class PagesWithoutRefresh : IScrollerDelegate
    {
        public int GetNumberOfCells(VirtualScrollList scroller) { return 3; }
        public float GetCellViewSize(VirtualScrollList scroller, int dataIndex) { return 50; }
        public SceneObject GetCellPrefab(VirtualScrollList scroller, int dataIndex, int cellIndex) { return null; }
        void IScrollerDelegate.RefreshCell(SceneObject cell, int dataIndex, int cellIndex) { Pages.journal += "explicit;"; }
    }

    public class PagesWithoutCount : IScrollerDelegate
    {
        int IScrollerDelegate.GetNumberOfCells(VirtualScrollList scroller) { return 3; }
        public float GetCellViewSize(VirtualScrollList scroller, int dataIndex) { return 50; }
        public SceneObject GetCellPrefab(VirtualScrollList scroller, int dataIndex, int cellIndex) { return null; }
        public void RefreshCell(SceneObject cell, int dataIndex, int cellIndex) { Pages.journal += "cell " + dataIndex + ";"; }
    }
}

namespace HotFix
{
    // Module components for the awake rules.
    public class Sleeper : Engine.ScriptComponent
    {
        void Awake() { Awakening.journal += "awake;"; }
        void OnEnable() { Awakening.journal += "enable;"; }
        void Start() { Awakening.journal += "start;"; }
    }

    public class Fragile : Engine.ScriptComponent
    {
        void Awake()
        {
            Awakening.journal += "awake;";
            throw new System.NullReferenceException("not ready");
        }
        void OnEnable() { Awakening.journal += "enable;"; }
        void Start() { Awakening.journal += "start;"; }
    }

    public static class Awakening
    {
        public static string journal = "";

        public static string Journal() { return journal; }

        public static void AddTo(Engine.SceneObject target, bool fragile)
        {
            journal = "";
            if (fragile)
                target.AddComponent<Fragile>();
            else
                target.AddComponent<Sleeper>();
        }
    }
}
