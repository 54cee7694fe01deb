using Engine;

namespace HotFix.Views
{
    // Small helpers over a template instance's objects.
    public static class Ui
    {
        public static SceneObject Child(SceneObject root, string path)
        {
            if (root == null) return null;
            PlacementNode node = root.placement.Find(path);
            if (node == null) Debug.LogError("HotFix: no " + path + " under " + root.name);
            return node == null ? null : node.sceneObject;
        }

        public static T Get<T>(SceneObject root, string path) where T : class
        {
            SceneObject found = Child(root, path);
            return found == null ? null : found.GetComponent<T>();
        }

        public static void SetText(SceneObject root, string path, string text)
        {
            TextLabel label = Get<TextLabel>(root, path);
            if (label != null) label.text = text;
        }

        public static void OnClick(SceneObject root, string path, System.Action action)
        {
            Button button = Get<Button>(root, path);
            if (button != null) button.onClick.AddListener(action);
        }

        // A short bounce of a picture (a hit, a heal).
        public static void Punch(SceneObject target, float scale)
        {
            Sequence punch = new Sequence();
            punch.Append(Tweens.LocalScale(target, new Vector3(scale, scale, 1), 0.12f))
                 .Append(Tweens.LocalScale(target, new Vector3(1, 1, 1), 0.18f).SetEase(Vesper.VesperEase.OutBack));
        }
    }
}
