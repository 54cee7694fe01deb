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

        // A scroll view over a column of rows laid out by a vertical layout, a rich-text label with a
        // link, and the canvas, group, selectable and field settings read back.
        public static string Panels(SceneObject canvasObject)
        {
            var parts = new List<string>();
            Canvas canvas = canvasObject.GetComponent<Canvas>();
            canvas.sortingOrder = 3;
            canvas.overrideSorting = false;
            canvas.planeDistance = 50;
            parts.Add(canvas.renderMode + " " + canvas.sortingOrder + " " + canvas.isRootCanvas + " " + canvas.planeDistance);

            UIRect viewRect;
            ScrollView view = Add<ScrollView>(canvasObject, "view", new Vector2(400, 300), new Vector2(200, 200), out viewRect);
            viewRect.pivot = new Vector2(0.5f, 0.5f);
            var contentObject = new SceneObject("content");
            contentObject.placement.SetParent(view.sceneObject.placement);
            UIRect content = contentObject.AddComponent<UIRect>();
            content.anchorMin = new Vector2(0, 1);
            content.anchorMax = new Vector2(1, 1);
            content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(0, 0);
            view.content = content;
            view.viewport = viewRect;
            view.horizontal = false;
            view.vertical = true;
            view.movementType = ScrollView.MovementType.Clamped;
            view.inertia = false;
            VerticalLayout column = contentObject.AddComponent<VerticalLayout>();
            column.spacing = 10;
            column.padding = 5;
            column.fitHeight = true;
            for (int i = 0; i < 6; ++i)
            {
                var row = new SceneObject("row" + i);
                row.placement.SetParent(contentObject.placement);
                row.AddComponent<UIRect>().sizeDelta = new Vector2(0, 90);
            }
            column.Arrange();
            parts.Add(content.sizeDelta.y + " " + (contentObject.GetChild(1).GetComponent<UIRect>().anchoredPosition.y));
            view.verticalNormalizedPosition = 0;
            view.velocity = new Vector2(0, 5);
            view.StopMovement();
            parts.Add(view.verticalNormalizedPosition + " " + view.normalizedPosition.y + " " + view.horizontalNormalizedPosition + " " +
                      view.velocity.y + " " + view.dragging + " " + (view.viewport == viewRect) + " " + view.movementType + " " +
                      view.inertia + " " + view.horizontal + " " + view.vertical + " " + column.spacing + " " + column.padding + " " +
                      column.fitHeight);

            UIRect linkRect;
            RichTextLabel rich = Add<RichTextLabel>(canvasObject, "rich", new Vector2(400, 550), new Vector2(300, 30), out linkRect);
            rich.text = "<link=\"shop\">商店</link> and <a href=7>seven</a>";
            rich.fontSize = 18;
            rich.alignment = TextAlignment.Right;
            parts.Add(rich.alignment + " " + rich.linkCount + " " + rich.GetLinkID(0) + " " + rich.GetLinkText(0) + " " + rich.GetLinkID(1) + " " + rich.fontSize);
            try { rich.GetLinkID(2); } catch (Vesper.HostException e) { parts.Add(e.Message); }

            UIRect groupRect;
            CanvasGroup group = Add<CanvasGroup>(canvasObject, "locked", new Vector2(700, 100), new Vector2(60, 60), out groupRect);
            group.interactable = false;
            group.ignoreParentGroups = true;
            var inner = new SceneObject("inner");
            inner.placement.SetParent(group.sceneObject.placement);
            inner.AddComponent<UIRect>();
            Image innerImage = inner.AddComponent<Image>();
            Selectable control = inner.AddComponent<Button>();
            control.targetGraphic = innerImage;
            innerImage.overrideSprite = (Sprite)AssetMgr.Load("Texture/Card_2", typeof(Sprite));
            parts.Add(control.interactable + " " + control.IsInteractable() + " " + (control.targetGraphic == innerImage) + " " +
                      innerImage.overrideSprite.name + " " + group.ignoreParentGroups + " " + group.interactable);

            UIRect fieldRect;
            InputField field = Add<InputField>(canvasObject, "name", new Vector2(100, 500), new Vector2(150, 30), out fieldRect);
            var textObject = new SceneObject("text");
            textObject.placement.SetParent(field.sceneObject.placement);
            textObject.AddComponent<UIRect>();
            field.textComponent = textObject.AddComponent<TextLabel>();
            field.characterLimit = 4;
            field.onEndEdit.AddListener(t => journal.Add("ended " + t));
            field.text = "abcdefg";
            field.Select();
            parts.Add(field.text + " " + field.textComponent.text + " " + field.isFocused + " " + field.characterLimit);
            parts.Add(fieldRect.worldRect + " " + fieldRect.ScreenPointToLocalPoint(new Vector2(110, 505)));
            return string.Join("|", parts.ToArray());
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
