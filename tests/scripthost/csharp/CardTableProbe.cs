using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace CardTableProbe
{
    // A small card table built only through the host API: felt, five cards from the built-in template
    // with their own pictures and names, a hub on each card that picks it, and a dealer that slides the
    // cards from the deck to their places frame by frame.
    public class Dealer : ScriptComponent
    {
        public readonly List<SceneObject> cards = new List<SceneObject>();
        public readonly List<Vector3> places = new List<Vector3>();
        public int frames;

        void Update()
        {
            frames += 1;
            for (int i = 0; i < cards.Count; ++i)
            {
                PlacementNode p = cards[i].placement;
                Vector3 to = places[i];
                Vector3 now = p.localPosition;
                Vector3 step = (to - now) * 0.25f;
                p.localPosition = step.magnitude < 0.5f ? to : now + step;
            }
        }
    }

    public static class Table
    {
        static readonly List<string> journal = new List<string>();
        static Dealer dealer;

        public static string Journal() { return string.Join("|", journal.ToArray()); }

        static UIRect Stretch(SceneObject o)
        {
            UIRect r = o.AddComponent<UIRect>();
            r.anchorMin = Vector2.zero;
            r.anchorMax = Vector2.one;
            r.sizeDelta = Vector2.zero;
            return r;
        }

        public static string Deal(SceneObject canvas)
        {
            var felt = new SceneObject("felt");
            felt.placement.SetParent(canvas.placement);
            Stretch(felt);
            felt.AddComponent<Image>().color = new Color(0.05f, 0.3f, 0.15f);

            var table = new SceneObject("table");
            table.placement.SetParent(canvas.placement);
            Stretch(table);
            dealer = table.AddComponent<Dealer>();

            var template = (SceneObject)AssetMgr.Load("Prefab/RoleCard", typeof(SceneObject));
            for (int i = 0; i < 5; ++i)
            {
                SceneObject card = SceneObject.Instantiate(template, table);
                card.name = "card" + (i + 1);
                card.placement.localPosition = new Vector3(0, -200, 0);  // the deck, below the middle
                Image icon = card.placement.Find("Icon").sceneObject.GetComponent<Image>();
                icon.SetSprite("Texture/Card_" + (i + 1));
                icon.sceneObject.AddComponent<Button>();  // the hub's clicks come from a control
                TextLabel label = card.placement.Find("Name").sceneObject.GetComponent<TextLabel>();
                label.text = "卡 " + (i + 1);
                label.alignment = TextAlignment.Center;
                string name = card.name;
                SceneObject picked = card;
                UIEvent.Get(icon).onClick = () =>
                {
                    journal.Add("picked " + name);
                    int index = dealer.cards.IndexOf(picked);
                    dealer.places[index] = dealer.places[index] + new Vector3(0, 40, 0);
                    picked.placement.Find("Name").sceneObject.GetComponent<TextLabel>().text = "已选";
                };
                dealer.cards.Add(card);
                dealer.places.Add(new Vector3((i - 2) * 140, 40, 0));
            }
            return table.childCount + " cards";
        }

        public static int Frames() { return dealer.frames; }
    }
}
