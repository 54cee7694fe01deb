// Module components bound from a scene file.
namespace HotFix
{
    public class Left : Engine.ScriptComponent
    {
        public Right partner;
        public int hp;
        public bool brave;
        public Engine.SceneObject home;
        public string Title { get; set; }

        void Awake() { Journal.text += "awake left;"; }
        void OnEnable() { Journal.text += "enable left;"; }
        void Start() { Journal.text += "start left;"; }
    }

    public class Right : Engine.ScriptComponent
    {
        public Left partner;

        void Awake() { Journal.text += "awake right;"; }
    }

    public static class Journal
    {
        public static string text = "";

        public static string Text() { return text; }

        public static string Describe(object component)
        {
            var left = (Left)component;
            return "hp=" + left.hp + " brave=" + left.brave + " title=" + left.Title +
                   " home=" + (left.home == left.sceneObject) + " pair=" + (left.partner != null && left.partner.partner == left);
        }
    }
}
