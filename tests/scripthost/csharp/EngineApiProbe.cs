using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace EngineApiProbe
{
    // Module code using the engine's objects, templates and assets through the host API only; each
    // method answers with a text the test compares.
    public static class Objects
    {
        static string Names(PlacementNode parent)
        {
            var names = new List<string>();
            for (int i = 0; i < parent.childCount; ++i) names.Add(parent.GetChild(i).sceneObject.name);
            return string.Join(",", names.ToArray());
        }

        // Three cards from the built-in template under `table`, renamed, one moved first, one child hidden
        // and found again by path; a copy of a live card under `other`.
        public static string DealFromTemplate(SceneObject table, SceneObject other)
        {
            var template = (SceneObject)AssetMgr.Load("Prefab/RoleCard", typeof(SceneObject));
            if (template == null) return "no template";
            for (int i = 0; i < 3; ++i)
            {
                SceneObject card = SceneObject.Instantiate(template, table.placement);
                card.name = "card" + i;
            }
            string dealt = Names(table.placement);
            table.placement.GetChild(2).SetAsFirstSibling();
            string reordered = Names(table.placement);
            PlacementNode first = table.placement.GetChild(0);
            first.Find("Icon").sceneObject.SetActive(false);
            bool foundHidden = first.Find("Icon") != null && !first.Find("Icon").sceneObject.activeSelf;
            SceneObject copy = SceneObject.Instantiate(table.placement.GetChild(1).sceneObject, other);
            return dealt + "|" + reordered + "|" + first.GetSiblingIndex() + "|" + foundHidden + "|" +
                   copy.name + " under " + copy.placement.parent.sceneObject.name + " with " +
                   copy.placement.childCount + " children, first " + copy.GetChild(0).name;
        }

        // Moves `card` under `table` keeping its world position, and back to the top.
        public static string Reparent(SceneObject card, SceneObject table)
        {
            Vector3 before = card.placement.position;
            card.placement.SetParent(table.placement, true);
            Vector3 after = card.placement.position;
            string under = card.placement.parent.sceneObject.name;
            card.placement.parent = null;
            return under + "|" + (before == after) + "|" + (card.placement.parent == null);
        }

        // Activity through the hierarchy, layers, the scene's name, component switches and the log.
        public static string Details(SceneObject parent)
        {
            var child = new SceneObject("child");
            child.placement.SetParent(parent.placement);
            child.layer = 5;
            Image image = child.AddComponent<Image>();
            parent.SetActive(false);
            string hidden = child.activeSelf + " " + child.activeInHierarchy + " " + image.isActiveAndEnabled;
            parent.SetActive(true);
            image.enabled = false;
            Debug.LogWarning("a warning from the module");
            Debug.LogError("an error from the module");
            return hidden + "|" + child.activeInHierarchy + " " + image.enabled + " " + image.isActiveAndEnabled + " " + child.layer +
                   " " + child.sceneName + " " + Scenes.SetActiveScene(child.sceneName) + " " + Scenes.SetActiveScene("nowhere");
        }

        public static string FindInactive(string name)
        {
            return (SceneObject.Find(name) == null) + "|" + (SceneObject.Find(name, true) != null);
        }

        // Loads of every kind and failing ones: none throws.
        public static string Loads()
        {
            var parts = new List<string>();
            var sprite = (Sprite)AssetMgr.Load("Texture/RO_lv0", typeof(Sprite));
            parts.Add(sprite == null ? "no sprite" : "sprite " + sprite.texture.width + "x" + sprite.texture.height);
            var texture = AssetMgr.Load("Texture/RO_lv0", typeof(Texture2D)) as Texture2D;
            parts.Add(texture == null ? "no texture" : "texture " + texture.width);
            EngineObject any = AssetMgr.Load("Prefab/RoleCard", null);
            parts.Add(any is SceneObject ? "any: template" : "any: " + (any == null ? "null" : any.GetType().Name));
            parts.Add(AssetMgr.Load("Prefab/RoleCard", typeof(object)) is SceneObjectTemplate ? "object: template" : "object: ?");
            parts.Add(AssetMgr.Load("Prefab/Missing", typeof(SceneObject)) == null ? "missing: null" : "missing: ?");
            parts.Add(AssetMgr.Load("Prefab/RoleCard", typeof(Sprite)) == null ? "wrong kind: null" : "wrong kind: ?");
            parts.Add(AssetMgr.Load("Prefab/RoleCard", typeof(Button)) == null ? "not an asset: null" : "not an asset: ?");
            parts.Add(AssetMgr.Load("../settings", null) == null ? "outside: null" : "outside: ?");
            var builtIn = AssetMgr.LoadAsync("Texture/Card_3", typeof(Sprite));
            parts.Add(builtIn.IsCompleted && builtIn.Result is Sprite ? "async: sprite at once" : "async: ?");
            var refused = AssetMgr.LoadAsync("Texture/Card_3", typeof(Button));
            parts.Add(refused.IsCompleted && refused.Result == null ? "async not an asset: null" : "async not an asset: ?");
            return string.Join("|", parts.ToArray());
        }

        public static string MisusedTemplate()
        {
            var template = (SceneObject)AssetMgr.Load("Prefab/RoleCard", typeof(SceneObject));
            var parts = new List<string>();
            try { template.SetActive(false); parts.Add("no error"); }
            catch (HostException e) { parts.Add(e.Message); }
            try { SceneObject.Instantiate(null, (SceneObject)null); }
            catch (HostException e) { parts.Add(e.Message); }
            try { SceneObject.Instantiate(new SceneObject("made in code")); }
            catch (HostException e) { parts.Add(e.Message); }
            try { template.placement.GetChild(0); }
            catch (HostException e) { parts.Add("child of template: " + (e.Message.Length > 0)); }
            return string.Join("|", parts.ToArray());
        }
    }
}
