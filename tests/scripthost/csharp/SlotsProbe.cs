using System;
using Engine;
using Vesper;

namespace SlotsProbe
{
    // The module hands predicates, comparisons and functions to host slots.
    public static class Slots
    {
        static float level = 2;

        public static string FindNamed(SceneObject parent, string name)
        {
            SceneObject found = parent.FindChild(c => c.name == name);
            return found == null ? "none" : found.name + " " + found.GetSiblingIndexOr();
        }

        static int GetSiblingIndexOr(this SceneObject o) { return o.placement.GetSiblingIndex(); }

        public static string SortByName(SceneObject parent)
        {
            parent.SortChildren((a, b) => string.CompareOrdinal(a.name, b.name));
            var names = new string[parent.childCount];
            for (int i = 0; i < names.Length; ++i) names[i] = parent.GetChild(i).name;
            return string.Join(",", names);
        }

        public static void Raise(SceneObject owner)
        {
            Tweens.To(owner, () => level, v => level = v, 12f, 0.5f).SetEase(VesperEase.Linear);
        }

        public static float Level() { return level; }

        public static string TryFind(SceneObject parent)
        {
            try { parent.FindChild(c => true); return "accepted"; }
            catch (HostException e) { return e.Message; }
        }
    }
}
