using System;
using Engine;
using Vesper.Interop;

// The callback fields of the UI event hub and the press, click and resize helpers whose delegates take
// engine objects, over the host's callback slots; the parameterless ones of UIEvent are generated.
namespace Vesper
{
    public partial class UIEvent
    {
        public Action<PointerEventData> onDown
        {
            get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.UIEventOnDown); }
            set { HostSlots.Write(this, HostSlots.UIEventOnDown, value); }
        }
        public Action<PointerEventData> onUp
        {
            get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.UIEventOnUp); }
            set { HostSlots.Write(this, HostSlots.UIEventOnUp, value); }
        }
        public Action<PointerEventData> onLongUp
        {
            get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.UIEventOnLongUp); }
            set { HostSlots.Write(this, HostSlots.UIEventOnLongUp, value); }
        }
        public Action<SceneObject, PointerEventData> onBeginDrag
        {
            get { return HostSlots.Read<Action<SceneObject, PointerEventData>>(this, HostSlots.UIEventOnBeginDrag); }
            set { HostSlots.Write(this, HostSlots.UIEventOnBeginDrag, value); }
        }
        public Action<SceneObject, PointerEventData> onDrag
        {
            get { return HostSlots.Read<Action<SceneObject, PointerEventData>>(this, HostSlots.UIEventOnDrag); }
            set { HostSlots.Write(this, HostSlots.UIEventOnDrag, value); }
        }
        public Action<SceneObject> onDragOut
        {
            get { return HostSlots.Read<Action<SceneObject>>(this, HostSlots.UIEventOnDragOut); }
            set { HostSlots.Write(this, HostSlots.UIEventOnDragOut, value); }
        }
        public Action<float> onDownTime
        {
            get { return HostSlots.Read<Action<float>>(this, HostSlots.UIEventOnDownTime); }
            set { HostSlots.Write(this, HostSlots.UIEventOnDownTime, value); }
        }
    }
}

public partial class HotFixEventTrigger
{
    public Action<PointerEventData> onEndDrag
    {
        get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.TriggerOnEndDrag); }
        set { HostSlots.Write(this, HostSlots.TriggerOnEndDrag, value); }
    }
    public Action<PointerEventData> onPointDown
    {
        get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.TriggerOnPointDown); }
        set { HostSlots.Write(this, HostSlots.TriggerOnPointDown, value); }
    }
    public Action<PointerEventData> onPointUp
    {
        get { return HostSlots.Read<Action<PointerEventData>>(this, HostSlots.TriggerOnPointUp); }
        set { HostSlots.Write(this, HostSlots.TriggerOnPointUp, value); }
    }
}

public partial class ButtonExtension
{
    // Assigning an event replaces every listener of the button's long press (the UI template's too) by
    // the event's; null leaves it without listeners.
    public EngineEvent onLongPress
    {
        get { return new EngineEvent(EngineObject.IdOf(this)); }
        set
        {
            ClearLongPress();
            if (value != null) value.AttachTo(EngineObject.IdOf(this));
        }
    }
}

public partial class DimensionChange
{
    public Action callback
    {
        get { return HostSlots.Read<Action>(this, HostSlots.DimensionChangeCallback); }
        set { HostSlots.Write(this, HostSlots.DimensionChangeCallback, value); }
    }
}

namespace Vesper
{
    public partial class MouseEvent
    {
        public Action onDown
        {
            get { return HostSlots.Read<Action>(this, HostSlots.MouseEventOnDown); }
            set { HostSlots.Write(this, HostSlots.MouseEventOnDown, value); }
        }
    }

    public partial class TextLinkPointerClick
    {
        public Action<RichTextLinkInfo> OnClick
        {
            set { HostSlots.Write(this, HostSlots.TextLinkOnClick, value); }
        }
    }

    public partial class BezierArrows
    {
        // Shows the arrow under the placement of the object to aim from; a null parent or an arrow whose
        // set-up failed raises HostException with the reason.
        public void Show(PlacementNode parent)
        {
            ShowUnder(parent == null ? null : parent.sceneObject);
        }

        public void SetColor(Color arrowColor)
        {
            SetColorRgba(arrowColor.r, arrowColor.g, arrowColor.b, arrowColor.a);
        }
    }
}
