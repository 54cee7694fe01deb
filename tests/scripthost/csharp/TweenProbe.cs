using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace TweenProbe
{
    // Module code that starts tweens and sequences through the host API; what their callbacks see is
    // written to a journal the test reads.
    public static class Tweening
    {
        static readonly List<string> journal = new List<string>();
        static Tween held;

        public static string Journal() { return string.Join("|", journal.ToArray()); }

        public static void MoveWithCompletion(SceneObject card)
        {
            held = Tweens.LocalMove(card, new Vector3(100, 50, 0), 1f).SetEase(VesperEase.Linear)
                .OnComplete(() => journal.Add("moved to " + card.placement.localPosition.x));
            if (!held.isActive || held.duration != 1f) throw new Exception("a new tween runs for its duration");
        }

        public static bool HeldTweenIsGone() { return held == null; }

        public static void KillHeld(bool complete) { held.Kill(complete); }

        public static void DestroyHeld() { EngineObject.Destroy(held); }

        // A move, then a scale joined to a fade, a pause and a callback, on one timeline.
        public static Sequence Sequence(SceneObject card, Image picture)
        {
            Sequence s = new Sequence();
            s.Append(Tweens.LocalMoveX(card, 10f, 0.5f).SetEase(VesperEase.Linear))
             .Append(Tweens.LocalScale(card, new Vector3(2, 2, 1), 0.5f))
             .Join(Tweens.Fade(picture, 0f, 0.5f))
             .AppendInterval(0.25f)
             .AppendCallback(() => journal.Add("sequence at " + card.placement.localScale.x));
            s.OnComplete(() => journal.Add("sequence done"));
            return s;
        }

        public static void Colour(Image picture)
        {
            Tweens.ColorTo(picture, new Color(1, 0, 0, 1), 0.2f).SetEase(VesperEase.InOutSine);
        }

        public static void Float()
        {
            SceneObject owner = new SceneObject("counter");
            float last = -1;
            Tweens.Float(owner, 0f, 30f, 0.5f, v => last = v).SetEase(VesperEase.Linear)
                .OnComplete(() => journal.Add("float ended at " + last));
        }

        public static void FailingCompletion(SceneObject card)
        {
            Tweens.LocalMoveY(card, 5f, 0.1f).OnComplete(() => { throw new InvalidOperationException("the module's tween callback failed"); });
            Tweens.LocalMoveX(card, 5f, 0.1f).OnComplete(() => journal.Add("the other tween completed"));
        }

        // The refusals: each is a HostException naming what is wrong.
        public static string Refusals(SceneObject card)
        {
            var seen = new List<string>();
            Action<Action> expect = call =>
            {
                try { call(); seen.Add("accepted"); }
                catch (HostException e) { seen.Add(e.Message); }
            };
            expect(() => Tweens.LocalMove(null, Vector3.zero, 1f));
            expect(() => Tweens.Fade(card.AddComponent<HotFixEventTrigger>(), 0f, 1f));
            Tween move = Tweens.LocalMoveX(card, 1f, 1f);
            Sequence first = new Sequence().Append(move);
            expect(() => new Sequence().Append(move));
            first.Kill(false);
            return string.Join("|", seen.ToArray());
        }

        // Unscaled tweens ignore the time scale; a tween linked to an object stops when it goes; inserts sit
        // at their time on the timeline; an anchored move; KillAll with completion.
        public static Tween Unscaled(SceneObject card) { return Tweens.LocalMoveX(card, 60f, 1f).SetEase(VesperEase.Linear).SetUnscaled(true); }

        public static string Progress(Tween t) { return t == null ? "gone" : Math.Round(t.elapsed, 2) + " " + t.isComplete; }

        public static void Linked(SceneObject card, SceneObject owner)
        {
            Tweens.LocalMoveY(card, 80f, 1f).SetLink(owner).OnComplete(() => journal.Add("linked tween completed"));
        }

        public static void Inserted(SceneObject card, SceneObject panel)
        {
            new Sequence().Insert(0.5f, Tweens.AnchorMove(panel, new Vector2(40, 0), 0.25f).SetEase(VesperEase.Linear))
                          .Insert(0f, Tweens.LocalScale(card, new Vector3(3, 3, 1), 0.25f));
        }

        public static int KillEverything(SceneObject card)
        {
            Tweens.LocalMoveX(card, 7f, 5f).OnComplete(() => journal.Add("killed with completion"));
            return Tweens.KillAll(true);
        }

        public static string Curves()
        {
            Vector3 a = Vector3.zero, b = new Vector3(1, 2, 0), c = new Vector3(2, 0, 0);
            Vector3 q = Easing.GetPointQuadratic(a, b, c, 0.5f);
            Vector3 l = Easing.GetPointLerp(a, b, c, 0.5f);
            Vector3 dq = Easing.GetFirstDerivativeQuadratic(a, b, c, 0f);
            Vector3 dc = Easing.GetFirstDerivativeCubic(a, b, c, new Vector3(3, 0, 0), 0f);
            return q.x + "," + q.y + " " + l.x + "," + l.y + " " + dq.x + "," + dq.y + " " + dc.x + "," + dc.y;
        }

        public static float EaseAt(VesperEase ease, float t) { return Easing.Get(ease)(t); }
        public static float CubicMidX() { return Easing.GetPointCubic(Vector3.zero, new Vector3(1, 0, 0), new Vector3(2, 0, 0), new Vector3(3, 0, 0), 0.5f).x; }
    }
}
