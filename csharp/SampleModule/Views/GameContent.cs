using System.Collections.Generic;
using Engine;
using HotFix.Game;
using Vesper.Json;

namespace HotFix.Views
{
    // The game's content from the bundles: the deck and texts (JSON), the card and fighter pictures and
    // the UI templates. Loaded once; a missing file falls back to defaults and is logged.
    public class GameContent
    {
        public const string Root = "Assets/Game/";
        public DeckData deck = new DeckData();
        public Texts texts = new Texts();
        readonly Dictionary<string, Sprite> sprites = new Dictionary<string, Sprite>();

        public static GameContent Load()
        {
            GameContent content = new GameContent();
            content.deck = ReadJson<DeckData>(Root + "Config/Deck.json") ?? content.deck;
            content.texts = ReadJson<Texts>(Root + "Config/Texts.json") ?? content.texts;
            return content;
        }

        static T ReadJson<T>(string path) where T : class
        {
            TextAsset text = AssetMgr.Load(path, typeof(TextAsset)) as TextAsset;
            if (text == null) return null;  // AssetMgr has logged why
            try
            {
                return JsonMapper.ToObject<T>(text.text);
            }
            catch (JsonException e)
            {
                Debug.LogError("HotFix: " + path + " is not valid: " + e.Message);
                return null;
            }
        }

        // Assets/Game/Art/<name>.png as a sprite (cached), or null.
        public Sprite Art(string name)
        {
            if (string.IsNullOrEmpty(name)) return null;
            Sprite sprite;
            if (!sprites.TryGetValue(name, out sprite))
            {
                sprite = AssetMgr.Load(Root + "Art/" + name + ".png", typeof(Sprite)) as Sprite;
                sprites[name] = sprite;
            }
            return sprite;
        }

        public SceneObject Instantiate(string template, SceneObject parent)
        {
            EngineObject original = AssetMgr.Load(Root + "Prefab/" + template + ".template.json", typeof(SceneObject));
            return original == null ? null : SceneObject.Instantiate(original, parent);
        }
    }
}
