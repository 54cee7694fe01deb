using System;
using System.Collections.Generic;
using Engine;

namespace EngineApiProbe
{
    // Module code building UI from scratch through the host API: rectangles, images, labels, controls
    // and their events.
    public static class Ui
    {
        static readonly List<string> journal = new List<string>();
        static Action clicked = () => journal.Add("clicked");

        public static string Journal() { return string.Join("|", journal.ToArray()); }

        static T Add<T>(SceneObject parent, string name, Vector2 centre, Vector2 size, out UIRect rect) where T : Component
        {
            var o = new SceneObject(name);
            o.placement.SetParent(parent.placement);
            rect = o.AddComponent<UIRect>();
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.zero;
            rect.anchoredPosition = centre;
            rect.sizeDelta = size;
            return o.AddComponent<T>();
        }

        // A button with a sprite, a label over it, a faded group, a slider and an input field.
        public static string Build(SceneObject canvas)
        {
            UIRect rect;
            Image face = Add<Image>(canvas, "button", new Vector2(400, 300), new Vector2(120, 80), out rect);
            bool spriteFound = face.SetSprite("Texture/Card_1");
            bool missingKept = !face.SetSprite("Texture/Missing") && face.sprite != null;
            face.color = new Color(1, 0.5f, 0.5f);
            Button button = face.sceneObject.AddComponent<Button>();
            button.onClick.AddListener(clicked);
            button.onClick.AddListener(() => journal.Add("second"));

            UIRect labelRect;
            TextLabel label = Add<TextLabel>(canvas, "label", new Vector2(400, 200), new Vector2(200, 30), out labelRect);
            label.text = "出牌";
            label.fontSize = 20;
            label.raycastTarget = false;

            UIRect groupRect;
            CanvasGroup group = Add<CanvasGroup>(canvas, "group", new Vector2(100, 100), new Vector2(50, 50), out groupRect);
            group.alpha = 0.25f;
            group.blocksRaycasts = false;

            UIRect sliderRect;
            Slider slider = Add<Slider>(canvas, "slider", new Vector2(400, 100), new Vector2(200, 20), out sliderRect);
            slider.minValue = 0;
            slider.maxValue = 10;
            slider.onValueChanged.AddListener(v => journal.Add("slider " + v));
            slider.value = 4;

            UIRect fieldRect;
            InputField field = Add<InputField>(canvas, "field", new Vector2(400, 500), new Vector2(200, 30), out fieldRect);
            field.onValueChanged.AddListener(t => journal.Add("typed " + t));
            field.text = "abc";
            field.SetTextWithoutNotify("quiet");

            return spriteFound + "|" + missingKept + "|" + face.sprite.name + "|" + rect.rect + "|" +
                   (face.sceneObject.GetComponent<Button>() == button) + "|" + slider.normalizedValue + "|" + field.text;
        }

        public static string RemoveClick(SceneObject buttonObject)
        {
            Button button = buttonObject.GetComponent<Button>();
            button.onClick.RemoveListener(clicked);
            button.onClick.Invoke();
            button.interactable = false;
            return Journal();
        }

        public static string Hit(SceneObject buttonObject, float x, float y)
        {
            return buttonObject.GetComponent<UIRect>().ContainsScreenPoint(new Vector2(x, y)).ToString();
        }
    }
}
