using System;

namespace HotFix.Game
{
    public enum CardKind { Attack, Heal, Shield, Drain }

    // The rules that differ between module versions (the content cannot change code).
    public class RuleSet
    {
        public bool drainCards;    // the "drain" kind: damage the enemy and heal by half of it
        public bool enemyEnrages;  // the enemy hits one harder every turn after the first

        public static RuleSet ForVersion(int moduleVersion)
        {
            return new RuleSet { drainCards = moduleVersion >= 2, enemyEnrages = moduleVersion >= 2 };
        }

        // The kind of `card`, or false when these rules do not know it.
        public bool TryKind(CardData card, out CardKind kind)
        {
            kind = CardKind.Attack;
            switch (card == null ? null : card.kind)
            {
                case "attack": kind = CardKind.Attack; return true;
                case "heal": kind = CardKind.Heal; return true;
                case "shield": kind = CardKind.Shield; return true;
                case "drain": kind = CardKind.Drain; return drainCards;
                default: return false;
            }
        }
    }

    public enum Side { Hero, Enemy }

    public class Fighter
    {
        public string name;
        public int health, maxHealth, shield;

        public Fighter(string name, int health)
        {
            this.name = name;
            this.health = maxHealth = health;
        }

        public bool alive { get { return health > 0; } }

        // Damage after the shield; returns what reached the health.
        public int Hit(int amount)
        {
            int absorbed = Math.Min(shield, amount);
            shield -= absorbed;
            int taken = Math.Min(health, amount - absorbed);
            health -= taken;
            return taken;
        }

        public int Heal(int amount)
        {
            int healed = Math.Min(maxHealth - health, Math.Max(0, amount));
            health += healed;
            return healed;
        }
    }

    public class Card
    {
        public readonly CardData data;
        public readonly CardKind kind;
        public readonly int uid;

        public Card(CardData data, CardKind kind, int uid)
        {
            this.data = data;
            this.kind = kind;
            this.uid = uid;
        }

        public bool targetsEnemy { get { return kind == CardKind.Attack || kind == CardKind.Drain; } }
        public Side target { get { return targetsEnemy ? Side.Enemy : Side.Hero; } }
    }
}
