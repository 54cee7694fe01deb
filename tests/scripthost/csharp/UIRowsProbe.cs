using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace UIRowsProbe
{
    // Module code that attaches handlers to UI objects through the host API; what the handlers see is
    // written to a journal the test reads.
    public static class Rows
    {
        static readonly List<string> journal = new List<string>();
        static int longPresses;
        static EngineAction longPress = () => { longPresses += 1; };

        public static string Journal() { return string.Join("|", journal.ToArray()); }
        public static int LongPresses() { return longPresses; }

        static string At(Vector2 p) { return p.x + "," + p.y; }
        static string NameOf(SceneObject o) { return o == null ? "none" : o.name; }

        public static bool AttachClick(SceneObject button)
        {
            UIEvent hub = UIEvent.Get(button);
            hub.onClick = () => journal.Add("click");
            hub.onDown = e => journal.Add("down " + At(e.position) + " over " + NameOf(e.pointerEnter));
            hub.onUp = e => journal.Add("up " + At(e.position));
            hub.onUp += e => journal.Add("up again");
            Selectable control = button.GetComponent<Selectable>();
            return control != null && ReferenceEquals(UIEvent.Get(control), hub) && hub.onUp != null
                && hub.onLongUp == null;
        }

        static bool sawProgress;

        // Through the hub of the object's image.
        public static void AttachDragAndProgress(SceneObject item)
        {
            UIEvent hub = UIEvent.Get(item.GetComponent<Image>());
            hub.onBeginDrag = (o, e) => journal.Add("begin drag " + o.name + " at " + At(e.pressPosition));
            hub.onDrag = (o, e) => { if (e.dragging) journal.Add("drag"); };
            hub.onDragOut = o => journal.Add("drag out " + o.name);
            hub.onDownTime = t =>
            {
                if (t <= 0 || sawProgress) return;
                sawProgress = true;
                journal.Add("progress");
            };
        }

        // A long press and the pointer leaving, on the hub of a plain object.
        public static void AttachLongDownAndExit(SceneObject target)
        {
            UIEvent hub = UIEvent.Get(target);
            hub.onEnter = () => journal.Add("enter");
            hub.onLongDown = () => journal.Add("long down");
            hub.onExit = () => journal.Add("exit");
        }

        public static void AttachLongPress(ButtonExtension button) { button.onLongPress.AddListener(longPress); }
        public static void DetachLongPress(ButtonExtension button) { button.onLongPress.RemoveListener(longPress); }

        // A failing press handler on the hub, and a trigger on the same object that must still hear the press.
        public static void AttachFailingDown(SceneObject target)
        {
            UIEvent.Get(target).onDown = e => ThrowFromModule();
            HotFixEventTrigger trigger = target.AddComponent<HotFixEventTrigger>();
            trigger.onPointDown = e => journal.Add("trigger down " + e.pointerId);
            trigger.onPointUp = e => journal.Add("trigger up");
        }

        static void ThrowFromModule() { throw new InvalidOperationException("the module's press handler failed"); }

        public static void AttachHelpers(SceneObject label, SceneObject anywhere, SceneObject sized)
        {
            label.GetComponent<TextLinkPointerClick>().OnClick = info =>
                journal.Add("link " + info.GetLinkID() + " " + info.GetLinkText());
            anywhere.AddComponent<MouseEvent>().onDown = () => journal.Add("mouse down");
            sized.GetComponent<DimensionChange>().callback = () => journal.Add("resized");
        }

        public static void QuickMessages()
        {
            XUIMidMsg.QuickMsg("卡牌已满");
            XUIMidMsg service = XUIMidMsg.Instance;
            if (service == null || !ReferenceEquals(service, XUIMidMsg.Instance)) throw new Exception("no single service");
            service.ShowMsg("second message");
        }

        public static void ShowArrow(BezierArrows arrow, SceneObject card) { arrow.Show(card.placement); }
        public static void ColourArrow(BezierArrows arrow) { arrow.SetColor(new Color(1, 0, 0, 1)); }
        public static void HideArrow(BezierArrows arrow) { arrow.Hide(); }
        public static string ShowArrowOnNothing(BezierArrows arrow)
        {
            try { arrow.Show(null); } catch (HostException e) { return e.Message; }
            return "shown";
        }
    }
}
