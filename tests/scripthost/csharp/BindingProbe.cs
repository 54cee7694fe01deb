using Engine;

// Module classes that scene binders attach, and the module's start of class binding.
namespace HotFix
{
    public class Hero : ScriptComponent
    {
        public int hp;
        public SceneObject home;

        void Awake() { Bound.text += "awake hero " + hp + (home == sceneObject ? " at home" : "") + ";"; }
    }

    public static class Bound
    {
        public static string text = "";

        public static string Text() { return text; }

        public static bool StartBinding()
        {
            ClassBindMgr.Instantiate();
            ClassBindMgr first = ClassBindMgr.Instance;
            ClassBindMgr.Instantiate();
            return first != null && ReferenceEquals(first, ClassBindMgr.Instance);
        }

        public static string Rescan() { ClassBindMgr.DoBind(); return text; }

        public static string RefuseNullBinder()
        {
            try { ClassBindMgr.DoBind(null); return "accepted"; }
            catch (Vesper.HostException e) { return e.Message; }
        }
    }
}
