using System;
using System.Collections.Generic;
using Engine;
using Pell;
using Vesper;

namespace CardBlocksProbe
{
    // Module code over the card table's blocks and the UI hub's extras; a journal the test reads.
    public static class Table
    {
        static readonly List<string> journal = new List<string>();

        public static string Journal() { return string.Join("|", journal.ToArray()); }

        // The panel's first card tells the module about its drags; the list and snapper are the panel's.
        public static int WatchFirstCard(CUIShowCardsPanel panel)
        {
            CUIPlayedCharCardWidget card = panel.GetCard(0);
            card.InitContent(new CUIPlayedCharCardWidget.CUIContent
            {
                ScrollRectObj = panel.m_ScrollRect,
                FixGridRect = panel.m_FixGrid,
                RoleInfo = new CLocalCharInfo { ID = 3, Name = "aladdin" },
                BeginDrag = () => { journal.Add("card drag begins"); card.SetState(false); },
                EndDrag = () => { journal.Add("card drag ends"); card.SetState(true); },
                BeginScroll = () => journal.Add("any drag begins"),
            });
            CPlayedCardOnDrag drag = card.RoleIcon.sceneObject.GetComponent<CPlayedCardOnDrag>();
            if (drag.m_ScrollRect != panel.m_ScrollRect || drag.m_FixGridRect != panel.m_FixGrid || !drag.dragOnSurfaces
                || drag.isVertical || drag.draggingCard != null)
                throw new Exception("the card's drag behaviour has the panel's list");
            CFixGridRect grid = panel.m_FixGrid;
            if (grid.content != panel.Obj_ScrollViewContent || grid.scorllRect != panel.m_ScrollRect || grid.itemWidth != 130)
                throw new Exception("the snapper's fields read back");
            if (card.m_CanvasGroup == null || card.m_CanvasGroup.alpha != 1) throw new Exception("the card's group");
            watched = card;
            return panel.cardCount;
        }

        static CUIPlayedCharCardWidget watched;

        // While a card is dragged: its floating copy and its faded place in the list.
        public static string WhileDragging()
        {
            CPlayedCardOnDrag drag = watched.RoleIcon.sceneObject.GetComponent<CPlayedCardOnDrag>();
            return (drag.draggingCard != null) + " " + watched.m_CanvasGroup.alpha;
        }

        public static string DropZone(CPlayedCardOnDrop zone)
        {
            Color c = zone.highlightColor;
            zone.highlightColor = new Color(0, 1, 0, 1);
            return zone.containerImage.sceneObject.name + " " + zone.receivingImage.sceneObject.name + " " +
                   Math.Round(c.g, 3);
        }

        public static void ReportSwipes(CDragOnCard drag)
        {
            drag.DragCallBack = d => journal.Add("swipe " + d);
            drag.DragCallBack += d => journal.Add("again " + (int)d);
            if (drag.m_FixGridRect == null || drag.m_ScrollRect == null || drag.isVertical)
                throw new Exception("the swipe's list reads back");
        }

        public static void SnapList(CFixGridRect grid) { grid.OnEndDrag(null); }

        public static string Formats()
        {
            XUIMidMsg.FormatMsg("{0,5}|{1:D3}|{2}", 7, 42, "卡牌");
            try
            {
                XUIMidMsg.FormatMsg("{0", 1);
                return "accepted";
            }
            catch (HostException e)
            {
                return e.Message;
            }
        }

        public static void BurstClicks(SceneObject button)
        {
            UIEvent hub = UIEvent.Get(button);
            hub.canBurstClick = true;
            hub.onClick = () => journal.Add("click");
            hub.onSelect = () => journal.Add("selected");
            if (!hub.canBurstClick || hub.onSelect == null || hub.onUpdateSelect != null)
                throw new Exception("the hub's extras read back");
        }

        public static void ReplaceLongPress(ButtonExtension button)
        {
            EngineEvent pressed = new EngineEvent();
            pressed.AddListener(() => journal.Add("long press"));
            button.onLongPress = pressed;
        }

        public static string Arrow(BezierArrows arrow)
        {
            arrow.arrowNodeNum = 4;
            arrow.scaleFactor = 0.5f;
            return arrow.arrowNodeNum + " " + arrow.scaleFactor + " " + (arrow.uiCanvas != null) + " " + arrow.arrowColor.a +
                   " " + (arrow.uiCamera == null ? "no camera" : arrow.uiCamera.sceneObject.name);
        }

        // An arrow added by the module without its segment templates cannot be shown; neither can any
        // arrow under a null parent.
        public static string ArrowRefusals(SceneObject holder)
        {
            BezierArrows arrow = holder.AddComponent<BezierArrows>();
            string seen = "";
            foreach (PlacementNode parent in new[] { holder.placement, null })
            {
                try { arrow.Show(parent); seen += "shown|"; }
                catch (HostException e) { seen += e.Message + "|"; }
            }
            return seen;
        }

        public static string Carousel(EnhanceShow show)
        {
            int before = show.centerIndex;
            show.StepRight();
            return before + " " + show.m_ScrollView.name;
        }

        public static int CenterOf(EnhanceShow show) { return show.centerIndex; }
        public static void StepBack(EnhanceShow show) { show.StepLeft(); }

        public static int MessagesShowing() { return XUIMidMsg.Instance.waitingCount; }
    }
}
