using System;
using System.Collections.Generic;
using Vesper.Interop;

namespace Engine
{
    // One pointer as a UI event reports it: a copy made for each call of a module handler.
    // Positions are screen pixels, origin bottom left.
    public class PointerEventData
    {
        public enum InputButton { Left = 0, Right = 1, Middle = 2 }

        public int pointerId;
        public InputButton button;
        public Vector2 position;
        public Vector2 delta;
        public Vector2 pressPosition;
        public Vector2 scrollDelta;
        public int clickCount;
        public float clickTime;
        public bool dragging;
        public bool eligibleForClick;
        public SceneObject pointerEnter;
        public SceneObject pointerPress;
        public SceneObject rawPointerPress;
        public SceneObject pointerDrag;
        bool usedFlag;

        public bool used { get { return usedFlag; } }
        public void Use() { usedFlag = true; }
        public bool IsPointerMoving() { return delta.x != 0 || delta.y != 0; }
    }

    // The link of a rich-text label that was clicked: its id and its text.
    public class RichTextLinkInfo
    {
        internal string linkId;
        internal string linkText;

        public string GetLinkID() { return linkId; }
        public string GetLinkText() { return linkText; }
    }

    // A persistent engine event without parameters (a button's long press): listeners called in the
    // order added; one that throws is logged and the others still run.
    public sealed class EngineEvent
    {
        // The host ids of the listeners of each event, by owner; a proxy may be made anew, the listeners stay.
        static readonly Dictionary<long, List<KeyValuePair<EngineAction, int>>> listenersByOwner =
            new Dictionary<long, List<KeyValuePair<EngineAction, int>>>();

        long owner;  // 0 while the event belongs to no host object
        readonly List<EngineAction> detached = new List<EngineAction>();

        // An event of the module's own: its listeners run on Invoke, and move to the host object the event
        // is assigned to (ButtonExtension.onLongPress = event).
        public EngineEvent() { }

        internal EngineEvent(long owner) { this.owner = owner; }

        List<KeyValuePair<EngineAction, int>> Listeners()
        {
            List<KeyValuePair<EngineAction, int>> list;
            if (!listenersByOwner.TryGetValue(owner, out list))
            {
                list = new List<KeyValuePair<EngineAction, int>>();
                listenersByOwner[owner] = list;
            }
            return list;
        }

        public void AddListener(EngineAction call)
        {
            if (call == null) throw new ArgumentNullException("call");
            if (owner == 0)
            {
                detached.Add(call);
                return;
            }
            Action relay = () => call();
            int id = HostSlots.AddLongPressListener(owner, relay);
            Listeners().Add(new KeyValuePair<EngineAction, int>(call, id));
        }

        // Removes the last added listener equal to `call`; nothing when there is none.
        public void RemoveListener(EngineAction call)
        {
            if (owner == 0)
            {
                int at = detached.LastIndexOf(call);
                if (at >= 0) detached.RemoveAt(at);
                return;
            }
            var list = Listeners();
            for (int i = list.Count - 1; i >= 0; --i)
            {
                if (!Equals(list[i].Key, call)) continue;
                HostSlots.RemoveLongPressListener(owner, list[i].Value);
                list.RemoveAt(i);
                return;
            }
        }

        // Removes the listeners added by the module (the ones of the UI template stay).
        public void RemoveAllListeners()
        {
            if (owner == 0)
            {
                detached.Clear();
                return;
            }
            var list = Listeners();
            foreach (var entry in list) HostSlots.RemoveLongPressListener(owner, entry.Value);
            listenersByOwner.Remove(owner);
        }

        public void Invoke()
        {
            if (owner == 0)
            {
                foreach (var call in detached.ToArray()) call();
                return;
            }
            HostSlots.InvokeLongPress(owner);
        }

        // The module's listeners of this event, as the listeners of host object `newOwner`'s event.
        internal void AttachTo(long newOwner)
        {
            var calls = new List<EngineAction>(detached);
            if (owner != 0)
                foreach (var entry in Listeners()) calls.Add(entry.Key);
            listenersByOwner.Remove(newOwner);
            detached.Clear();
            owner = newOwner;
            foreach (var call in calls) AddListener(call);
        }
    }
}

namespace Vesper.Interop
{
    // The callback slots of the UI helpers whose delegates take engine objects (numbers as in
    // scripthost/ModuleCallbackSlots.h), and the long press of ButtonExtension.
    internal static class HostSlots
    {
        internal const int UIEventOnDown = 0, UIEventOnUp = 1, UIEventOnLongUp = 2, UIEventOnBeginDrag = 3,
            UIEventOnDrag = 4, UIEventOnDragOut = 5, UIEventOnDownTime = 6, TriggerOnEndDrag = 7,
            TriggerOnPointDown = 8, TriggerOnPointUp = 9, DimensionChangeCallback = 10, MouseEventOnDown = 11,
            TextLinkOnClick = 12;

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern object Get(long owner, int slot, ref int failed);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void Set(long owner, int slot, object callback, ref int failed);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern int AddLongPressListener(long owner, object action, ref int failed);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void RemoveLongPressListener(long owner, int listener, ref int failed);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void InvokeLongPress(long owner, ref int failed);

        internal static T Read<T>(global::Engine.EngineObject owner, int slot) where T : class
        {
            int failed = 0;
            var callback = Get(global::Engine.EngineObject.IdOf(owner), slot, ref failed);
            if (failed != 0) throw HostError.Take();
            return (T)callback;
        }

        internal static void Write(global::Engine.EngineObject owner, int slot, Delegate callback)
        {
            int failed = 0;
            Set(global::Engine.EngineObject.IdOf(owner), slot, callback, ref failed);
            if (failed != 0) throw HostError.Take();
        }

        internal static int AddLongPressListener(long owner, Action action)
        {
            int failed = 0;
            int id = AddLongPressListener(owner, action, ref failed);
            if (failed != 0) throw HostError.Take();
            return id;
        }

        internal static void RemoveLongPressListener(long owner, int listener)
        {
            int failed = 0;
            RemoveLongPressListener(owner, listener, ref failed);
            if (failed != 0) throw HostError.Take();
        }

        internal static void InvokeLongPress(long owner)
        {
            int failed = 0;
            InvokeLongPress(owner, ref failed);
            if (failed != 0) throw HostError.Take();
        }
    }
}
