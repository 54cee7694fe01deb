using System;
using System.Globalization;
using Engine;
using Vesper;

namespace ScalerProbe
{
    // A module's own canvas, scaled for a layout authored at 1080 x 1920: a panel over the lower third
    // and a badge off the centre, both sized in reference units.
    public static class Scaled
    {
        static Canvas canvas;
        static CanvasScaler scaler;
        static UIRect panel, badge, safe;

        static UIRect Child(string name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
        {
            var o = new SceneObject(name);
            o.placement.SetParent(canvas.sceneObject.placement);
            UIRect rect = o.AddComponent<UIRect>();
            rect.anchorMin = anchor;
            rect.anchorMax = anchor;
            rect.pivot = pivot;
            rect.anchoredPosition = position;
            rect.sizeDelta = size;
            o.AddComponent<Image>().color = new Color(0.2f, 0.6f, 0.3f);
            return rect;
        }

        // Builds the canvas; true when the scaler the object gives back is the one added, with the
        // engine's defaults before the module's settings.
        public static bool Build()
        {
            var o = new SceneObject("ui");
            canvas = o.AddComponent<Canvas>();
            canvas.sortingOrder = 50;
            scaler = o.AddComponent<CanvasScaler>();
            bool defaults = scaler.screenMatchMode == ScreenMatchMode.MatchWidthOrHeight && scaler.matchWidthOrHeight == 0.5f &&
                            scaler.safeArea == null;
            scaler.referenceResolution = new Vector2(1080, 1920);
            panel = Child("panel", Vector2.zero, Vector2.zero, Vector2.zero, new Vector2(1080, 640));
            badge = Child("badge", new Vector2(0.5f, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(270, 480), new Vector2(216, 192));
            return defaults && o.GetComponent<CanvasScaler>() == scaler;
        }

        // The part of the screen the rectangle named `name` covers: "x,y,width,height" as fractions of
        // the screen.
        public static string Covers(string name)
        {
            UIRect rect = name == "panel" ? panel : name == "badge" ? badge : safe;
            Rect r = rect.worldRect;
            float w = Screen.width, h = Screen.height;
            return Fraction(r.x / w) + "," + Fraction(r.y / h) + "," + Fraction(r.width / w) + "," + Fraction(r.height / h);
        }

        static string Fraction(float f) { return f.ToString("0.###", CultureInfo.InvariantCulture); }

        public static float ScaleFactor() { return canvas.scaleFactor; }

        public static void SetReference(float width, float height) { scaler.referenceResolution = new Vector2(width, height); }
        public static void SetMatch(float match) { scaler.matchWidthOrHeight = match; }
        public static void SetMode(int mode) { scaler.screenMatchMode = (ScreenMatchMode)mode; }
        public static void SetEnabled(bool on) { scaler.enabled = on; }

        // Sets the scaler's safe area to a new stretched child, then clears it when `clear`; says what the
        // scaler holds.
        public static string UseSafeArea(bool clear)
        {
            if (safe == null) safe = Child("safe", Vector2.zero, Vector2.zero, Vector2.zero, new Vector2(10, 10));
            scaler.safeArea = safe;
            if (clear) scaler.safeArea = null;
            return scaler.safeArea == null ? "none" : scaler.safeArea.sceneObject.name;
        }

        static CanvasScaler gone;

        // A second scaler, destroyed at the end of the frame.
        public static void DestroyAScaler()
        {
            gone = new SceneObject("gone").AddComponent<CanvasScaler>();
            EngineObject.Destroy(gone);
        }

        // What each member of that scaler does: "used", or the host's error.
        public static string UseDestroyed()
        {
            string seen = "";
            Action[] uses = {
                () => gone.referenceResolution = new Vector2(1, 1),
                () => seen += gone.matchWidthOrHeight,
                () => gone.screenMatchMode = ScreenMatchMode.Shrink,
                () => gone.safeArea = null,
            };
            foreach (Action use in uses)
            {
                try { use(); seen += "used|"; }
                catch (HostException e) { seen += e.Message + "|"; }
            }
            return seen;
        }
    }
}
