using System;
using System.Collections.Generic;
using Engine;
using Pell;
using Vesper;

namespace BlockRowsProbe
{
    // Module code over the tween controls, the Bézier helpers and the card-table blocks' fields that the
    // other probes leave out.
    public static class Rows
    {
        static Tween unscaled, linked, anchored, inserted;

        static string V(Vector3 v) { return v.x + "," + v.y + "," + v.z; }

        // An unscaled move, a move linked to `owner`, an anchor move, a sequence with an inserted step.
        public static void StartTweens(SceneObject card, SceneObject other, SceneObject owner)
        {
            unscaled = Tweens.LocalMoveX(card, 100, 1).SetUnscaled(true).SetEase(VesperEase.Linear);
            linked = Tweens.LocalMoveY(other, 100, 1).SetLink(owner);
            anchored = Tweens.AnchorMove(other, new Vector2(40, 0), 0.5f).SetEase(VesperEase.Linear);
            var sequence = new Sequence();
            inserted = Tweens.LocalScale(card, new Vector3(2, 2, 2), 0.25f);
            sequence.Insert(0.5f, inserted);
        }

        public static string TweenStates()
        {
            return (unscaled == null ? "done" : (unscaled.elapsed > 0.4f && unscaled.elapsed < 0.6f ? "moving " : unscaled.elapsed + " ") + unscaled.isComplete) + "|" +
                   (linked == null ? "gone" : "linked") + "|" + (anchored == null ? "done" : "anchored") + "|" +
                   (inserted == null ? "done" : "waiting");
        }

        public static int KillEverything() { return Tweens.KillAll(true); }

        public static string Curves()
        {
            Vector3 a = Vector3.zero, b = new Vector3(2, 4, 0), c = new Vector3(4, 0, 0), d = new Vector3(6, 4, 0);
            return V(Easing.GetPointQuadratic(a, b, c, 0.5f)) + " " + V(Easing.GetPointLerp(a, b, c, 0.5f)) + " " +
                   V(Easing.GetFirstDerivativeQuadratic(a, b, c, 0.5f)) + " " + V(Easing.GetFirstDerivativeCubic(a, b, c, d, 0)) ;
        }

        // The card blocks' fields set and read back on components made in code.
        public static string BlockFields(SceneObject holder, ScrollView view, Camera camera)
        {
            var parts = new List<string>();
            var grid = holder.AddComponent<CFixGridRect>();
            grid.content = view.sceneObject;
            grid.scorllRect = view;
            grid.itemWidth = 120;
            parts.Add((grid.content == view.sceneObject) + " " + (grid.scorllRect == view) + " " + grid.itemWidth);

            var drag = holder.AddComponent<CPlayedCardOnDrag>();
            drag.isVertical = true;
            parts.Add(drag.isVertical + " " + (drag.draggingCard == null));

            var widget = holder.AddComponent<CUIPlayedCharCardWidget>();
            var group = holder.AddComponent<CanvasGroup>();
            widget.m_CanvasGroup = group;
            widget.SetState(false);
            parts.Add((widget.m_CanvasGroup == group) + " " + group.alpha);

            var panel = holder.AddComponent<CUIShowCardsPanel>();
            panel.Obj_ScrollViewContent = view.sceneObject;
            parts.Add((panel.Obj_ScrollViewContent == view.sceneObject).ToString());

            var arrow = holder.AddComponent<BezierArrows>();
            arrow.uiCamera = camera;
            parts.Add((arrow.uiCamera == camera).ToString());

            parts.Add(XUIMidMsg.Instance.waitingCount.ToString());
            try { holder.AddComponent<EnhanceShow>().StepLeft(); parts.Add("stepped"); }
            catch (HostException e) { parts.Add(e.Message); }
            return string.Join("|", parts.ToArray());
        }
    }
}
