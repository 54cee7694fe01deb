using System;
using Engine;
using Vesper;

// The card table's members whose logic is managed: composite formatting, records the module builds,
// and the swipe callback's enum over the host's action of (int).
public partial class XUIMidMsg
{
    // QuickMsg with the text of composite formatting ("{0}", "{0,5}", "{0:D3}"...) of `msgStr` with `args`.
    public static void FormatMsg(string msgStr, params object[] args)
    {
        if (msgStr == null) throw new HostException("The message format is null");
        string text;
        try
        {
            text = string.Format(msgStr, args ?? new object[0]);
        }
        catch (FormatException e)
        {
            throw new HostException("The message format '" + msgStr + "' is not valid: " + e.Message);
        }
        QuickMsg(text);
    }
}

public partial class CFixGridRect
{
    // Snaps the list to whole items now, as at the end of a drag (the event data is not read).
    public void OnEndDrag(PointerEventData eventData) { SnapNow(); }
}

public partial class CDragOnCard
{
    // Held by the host as an action of the direction's value.
    sealed class DirectionRelay
    {
        internal Action<DragPosition> call;
        internal void Invoke(int direction) { call((DragPosition)direction); }
    }

    // Receives the direction at the end of every drag.
    public Action<DragPosition> DragCallBack
    {
        get
        {
            Action<int> held = DragCallBackOfInt;
            var relay = held == null ? null : held.Target as DirectionRelay;
            return relay == null ? null : relay.call;
        }
        set { DragCallBackOfInt = value == null ? null : new Action<int>(new DirectionRelay { call = value }.Invoke); }
    }
}

namespace Pell
{
    // A character: its number and name.
    public class CLocalCharInfo
    {
        public int ID;
        public string Name;
    }

    public partial class CPlayedCardOnDrag
    {
        // Stores the four callbacks (a card drag began or ended; any drag began; the last is only kept);
        // `roleInfo` is not kept.
        public void Init(CLocalCharInfo roleInfo, Action beginCallBack, Action endCallBack, Action beginScroll,
                         Action endScroll)
        {
            InitCallbacks(beginCallBack, endCallBack, beginScroll, endScroll);
        }
    }

    public partial class CUIPlayedCharCardWidget
    {
        // What a card shows and whom it tells about drags on it.
        public class CUIContent
        {
            public string RoleIcon = "RO_lv0";
            public ScrollView ScrollRectObj;
            public CFixGridRect FixGridRect;
            public CLocalCharInfo RoleInfo;
            public Action BeginDrag;
            public Action EndDrag;
            public Action BeginScroll;
            public Action EndScroll;
        }

        public void InitContent(CUIContent uiContent)
        {
            if (uiContent == null) throw new HostException("The card content is null");
            CLocalCharInfo role = uiContent.RoleInfo;
            InitContentOf(uiContent.RoleIcon ?? "", uiContent.ScrollRectObj, uiContent.FixGridRect, role != null,
                          role == null ? 0 : role.ID, role == null ? "" : role.Name ?? "", uiContent.BeginDrag,
                          uiContent.EndDrag, uiContent.BeginScroll, uiContent.EndScroll);
        }
    }
}
