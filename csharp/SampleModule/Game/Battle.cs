using System;
using System.Collections.Generic;

namespace HotFix.Game
{
    public enum Outcome { Playing, Won, Lost }

    // What a play or an enemy turn did, for the table to show.
    public class TurnEvent
    {
        public bool ok;
        public string message;
        public int damage, healed, shielded;
    }

    // One game: the player's hero against a turn-based opponent that plays by itself. The player draws a
    // hand from the shuffled deck, plays up to `playsPerTurn` cards a turn on valid targets, then ends the
    // turn; the enemy then attacks. No host type is used here, so the rules run in any domain.
    public class Battle
    {
        public const int MaxHand = 10;

        public readonly DeckData deckData;
        public readonly RuleSet rules;
        public readonly Fighter hero, enemy;
        public readonly List<Card> hand = new List<Card>();
        readonly List<Card> drawPile = new List<Card>();
        readonly List<Card> discard = new List<Card>();
        readonly Random random;
        int nextUid = 1;

        public int turn { get; private set; }
        public int playsLeft { get; private set; }
        public bool playerTurn { get; private set; }
        public Outcome outcome { get; private set; }
        public int enemyAttack { get { return deckData.enemyAttack + (rules.enemyEnrages ? Math.Max(0, turn - 1) : 0); } }
        // Cards of the deck these rules do not know (left out of the game).
        public readonly List<CardData> unknownCards = new List<CardData>();

        public Battle(DeckData deck, RuleSet rules, int seed, IEnumerable<int> extraCards = null)
        {
            deckData = deck;
            this.rules = rules;
            random = new Random(seed);
            hero = new Fighter("你", deck.heroHealth);
            enemy = new Fighter(deck.enemyName, deck.enemyHealth);
            foreach (CardData data in deck.cards)
            {
                CardKind kind;
                if (!rules.TryKind(data, out kind))
                {
                    unknownCards.Add(data);
                    continue;
                }
                for (int i = 0; i < Math.Max(1, data.copies); ++i) drawPile.Add(new Card(data, kind, nextUid++));
            }
            if (extraCards != null)
                foreach (int id in extraCards)
                {
                    Card card = Make(id);
                    if (card != null) drawPile.Add(card);
                }
            Shuffle(drawPile);
        }

        public int drawPileCount { get { return drawPile.Count; } }

        // The player's turn begins: plays are reset and the hand is filled up.
        public void StartTurn()
        {
            if (outcome != Outcome.Playing) return;
            ++turn;
            playerTurn = true;
            playsLeft = deckData.playsPerTurn;
            while (hand.Count < deckData.handSize && Draw()) { }
        }

        public bool CanPlay(int handIndex, Side target)
        {
            return Check(handIndex, target) == null;
        }

        // Plays hand card `handIndex` on `target`; a refused play changes nothing and says why.
        public TurnEvent Play(int handIndex, Side target)
        {
            string refused = Check(handIndex, target);
            if (refused != null) return new TurnEvent { ok = false, message = refused };
            Card card = hand[handIndex];
            hand.RemoveAt(handIndex);
            discard.Add(card);
            --playsLeft;
            TurnEvent e = new TurnEvent { ok = true };
            switch (card.kind)
            {
                case CardKind.Attack:
                    e.damage = enemy.Hit(card.data.power);
                    e.message = "你打出「" + card.data.name + "」，造成 " + e.damage + " 点伤害";
                    break;
                case CardKind.Drain:
                    e.damage = enemy.Hit(card.data.power);
                    e.healed = hero.Heal(e.damage / 2);
                    e.message = "你打出「" + card.data.name + "」，造成 " + e.damage + " 点伤害，恢复 " + e.healed + " 点生命";
                    break;
                case CardKind.Heal:
                    e.healed = hero.Heal(card.data.power);
                    e.message = "你打出「" + card.data.name + "」，恢复 " + e.healed + " 点生命";
                    break;
                case CardKind.Shield:
                    hero.shield += card.data.power;
                    e.shielded = card.data.power;
                    e.message = "你打出「" + card.data.name + "」，获得 " + e.shielded + " 点护盾";
                    break;
            }
            if (!enemy.alive) outcome = Outcome.Won;
            return e;
        }

        // The player ends the turn; the enemy attacks at once.
        public TurnEvent EndTurn()
        {
            if (outcome != Outcome.Playing || !playerTurn) return new TurnEvent { ok = false, message = "现在不是你的回合" };
            playerTurn = false;
            int attack = enemyAttack;
            int before = hero.shield;
            int damage = hero.Hit(attack);
            TurnEvent e = new TurnEvent { ok = true, damage = damage };
            e.message = enemy.name + "发动攻击，造成 " + damage + " 点伤害" + (before > 0 ? "（护盾抵挡 " + (attack - damage) + " 点）" : "");
            if (!hero.alive) outcome = Outcome.Lost;
            return e;
        }

        // GM: a card of the deck's card list straight into the hand (false for an unknown id or a full hand).
        public bool AddCard(int id)
        {
            if (hand.Count >= MaxHand) return false;
            Card card = Make(id);
            if (card == null) return false;
            hand.Add(card);
            return true;
        }

        // GM: the game ends at once.
        public void ForceOutcome(Outcome end)
        {
            if (end == Outcome.Won) enemy.health = 0;
            if (end == Outcome.Lost) hero.health = 0;
            outcome = end;
            playerTurn = false;
        }

        string Check(int handIndex, Side target)
        {
            if (outcome != Outcome.Playing) return "对局已经结束";
            if (!playerTurn) return "现在不是你的回合";
            if (handIndex < 0 || handIndex >= hand.Count) return "没有这张牌";
            if (playsLeft <= 0) return "本回合不能再出牌了";
            Card card = hand[handIndex];
            if (card.target != target) return card.targetsEnemy ? "请选择敌人作为目标" : "这张牌只能对自己使用";
            return null;
        }

        Card Make(int id)
        {
            CardData data = deckData.Find(id);
            CardKind kind;
            if (data == null || !rules.TryKind(data, out kind)) return null;
            return new Card(data, kind, nextUid++);
        }

        bool Draw()
        {
            if (drawPile.Count == 0)
            {
                if (discard.Count == 0) return false;
                drawPile.AddRange(discard);
                discard.Clear();
                Shuffle(drawPile);
            }
            Card card = drawPile[drawPile.Count - 1];
            drawPile.RemoveAt(drawPile.Count - 1);
            hand.Add(card);
            return true;
        }

        void Shuffle(List<Card> cards)
        {
            for (int i = cards.Count - 1; i > 0; --i)
            {
                int j = random.Next(i + 1);
                Card t = cards[i];
                cards[i] = cards[j];
                cards[j] = t;
            }
        }
    }
}
