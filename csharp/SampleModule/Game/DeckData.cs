// The game's content as its JSON files describe it (Assets/Game/Config/Deck.json): plain records read by
// the JSON mapper through their public fields.
namespace HotFix.Game
{
    public class CardData
    {
        public int id;
        public string name;
        public string kind;   // attack, heal, shield, drain (a kind this module does not know is left out)
        public int power;
        public int copies = 1;
        public string art;    // picture: Assets/Game/Art/<art>.png
        public string text;   // the rule text shown on the card
    }

    public class RewardData
    {
        public string name;
        public int cardId;    // the card added to the next game's deck
    }

    public class DeckData
    {
        public int version;
        public int handSize = 4;
        public int playsPerTurn = 2;
        public int heroHealth = 20;
        public int enemyHealth = 18;
        public int enemyAttack = 3;
        public string enemyName = "对手";
        public CardData[] cards = new CardData[0];
        public RewardData[] rewards = new RewardData[0];

        public CardData Find(int id)
        {
            foreach (CardData card in cards)
                if (card.id == id) return card;
            return null;
        }
    }

    public class Texts
    {
        public string title = "Vesper 牌桌";
        public string news = "";
        public string play = "开始游戏";
    }
}
