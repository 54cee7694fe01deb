// The sample game's rules, run in a real script domain by tests/samplegame (each method returns "" when
// it passes, else what went wrong).
using System;
using System.Collections.Generic;
using System.IO;
using HotFix.Game;
using Vesper.Json;

namespace HotFix.Tests
{
    public static class RulesTests
    {
        static DeckData SmallDeck()
        {
            return new DeckData
            {
                handSize = 3, playsPerTurn = 2, heroHealth = 10, enemyHealth = 9, enemyAttack = 4,
                cards = new[]
                {
                    new CardData { id = 1, name = "火球", kind = "attack", power = 4, copies = 2 },
                    new CardData { id = 2, name = "护盾", kind = "shield", power = 3, copies = 2 },
                    new CardData { id = 3, name = "吸血", kind = "drain", power = 4, copies = 2 },
                    new CardData { id = 4, name = "治疗", kind = "heal", power = 5, copies = 1 },
                }
            };
        }

        static string Expect(bool condition, string what) { return condition ? "" : what + "; "; }

        static int IndexOf(Battle b, CardKind kind)
        {
            for (int i = 0; i < b.hand.Count; ++i)
                if (b.hand[i].kind == kind) return i;
            return -1;
        }

        public static string AHandIsDealtAndAPlayOnTheWrongTargetIsRefused()
        {
            Battle b = new Battle(SmallDeck(), RuleSet.ForVersion(1), 7);
            b.StartTurn();
            string r = Expect(b.hand.Count == 3, "hand of " + b.hand.Count) + Expect(b.turn == 1, "turn " + b.turn);
            b.AddCard(1);
            int attack = IndexOf(b, CardKind.Attack);
            TurnEvent wrong = b.Play(attack, Side.Hero);
            r += Expect(!wrong.ok && wrong.message == "请选择敌人作为目标", "attack on the hero: " + wrong.message);
            r += Expect(b.hand.Count == 4 && b.playsLeft == 2, "a refused play changed the battle");
            TurnEvent hit = b.Play(attack, Side.Enemy);
            r += Expect(hit.ok && hit.damage == 4 && b.enemy.health == 5, "attack: " + hit.message);
            return r;
        }

        public static string TheShieldTakesTheEnemysBlowFirst()
        {
            Battle b = new Battle(SmallDeck(), RuleSet.ForVersion(1), 3);
            b.StartTurn();
            b.AddCard(2);
            TurnEvent shield = b.Play(IndexOf(b, CardKind.Shield), Side.Hero);
            TurnEvent blow = b.EndTurn();
            return Expect(shield.ok && shield.shielded == 3, "shield: " + shield.message) +
                   Expect(blow.damage == 1 && b.hero.health == 9 && b.hero.shield == 0, "blow: " + blow.message) +
                   Expect(blow.message.Contains("护盾抵挡 3 点"), "message: " + blow.message);
        }

        public static string OnlyPlaysPerTurnCardsAreTakenAndTheEnemyMovesBetweenTurns()
        {
            Battle b = new Battle(SmallDeck(), RuleSet.ForVersion(1), 5);
            b.StartTurn();
            b.AddCard(2);
            b.AddCard(2);
            b.AddCard(2);
            int shield = IndexOf(b, CardKind.Shield);
            string r = Expect(b.Play(shield, Side.Hero).ok, "first play");
            r += Expect(b.Play(IndexOf(b, CardKind.Shield), Side.Hero).ok, "second play");
            TurnEvent third = b.Play(IndexOf(b, CardKind.Shield), Side.Hero);
            r += Expect(!third.ok && third.message == "本回合不能再出牌了", "third play: " + third.message);
            b.EndTurn();
            TurnEvent outOfTurn = b.Play(0, Side.Hero);
            r += Expect(!outOfTurn.ok && outOfTurn.message == "现在不是你的回合", "play in the enemy's turn");
            b.StartTurn();
            r += Expect(b.playsLeft == 2 && b.turn == 2 && b.hand.Count >= 3, "second turn");
            return r;
        }

        public static string TheFirstVersionLeavesDrainCardsOutAndTheSecondPlaysThem()
        {
            Battle v1 = new Battle(SmallDeck(), RuleSet.ForVersion(1), 1);
            Battle v2 = new Battle(SmallDeck(), RuleSet.ForVersion(2), 1);
            string r = Expect(v1.unknownCards.Count == 1 && v1.unknownCards[0].id == 3, "v1 unknown cards");
            r += Expect(v1.drawPileCount == 5 && v2.drawPileCount == 7, "piles " + v1.drawPileCount + "/" + v2.drawPileCount);
            r += Expect(!v1.AddCard(3), "v1 took a drain card from the GM");
            v2.StartTurn();
            v2.hero.health = 5;
            v2.AddCard(3);
            TurnEvent drain = v2.Play(IndexOf(v2, CardKind.Drain), Side.Enemy);
            r += Expect(drain.ok && drain.damage == 4 && drain.healed == 2 && v2.hero.health == 7, "drain: " + drain.message);
            return r;
        }

        public static string TheSecondVersionsEnemyHitsHarderEveryTurn()
        {
            Battle v1 = new Battle(SmallDeck(), RuleSet.ForVersion(1), 1);
            Battle v2 = new Battle(SmallDeck(), RuleSet.ForVersion(2), 1);
            string r = "";
            for (int turn = 1; turn <= 3; ++turn)
            {
                v1.StartTurn();
                v2.StartTurn();
                r += Expect(v1.enemyAttack == 4, "v1 attack in turn " + turn + ": " + v1.enemyAttack);
                r += Expect(v2.enemyAttack == 3 + turn, "v2 attack in turn " + turn + ": " + v2.enemyAttack);
                v1.hero.health = v2.hero.health = 10;
                v1.EndTurn();
                v2.EndTurn();
            }
            return r;
        }

        public static string TheGameEndsWhenAFighterFallsAndTakesNoMorePlays()
        {
            Battle win = new Battle(SmallDeck(), RuleSet.ForVersion(1), 2);
            win.StartTurn();
            win.enemy.health = 3;
            win.AddCard(1);
            win.Play(IndexOf(win, CardKind.Attack), Side.Enemy);
            string r = Expect(win.outcome == Outcome.Won && win.enemy.health == 0, "win: " + win.outcome);
            TurnEvent late = win.Play(0, Side.Hero);
            r += Expect(!late.ok && late.message == "对局已经结束", "play after the end: " + late.message);
            Battle lose = new Battle(SmallDeck(), RuleSet.ForVersion(1), 2);
            lose.StartTurn();
            lose.hero.health = 4;
            lose.EndTurn();
            r += Expect(lose.outcome == Outcome.Lost && lose.hero.health == 0, "lose: " + lose.outcome);
            Battle gm = new Battle(SmallDeck(), RuleSet.ForVersion(1), 2);
            gm.StartTurn();
            gm.ForceOutcome(Outcome.Won);
            r += Expect(gm.outcome == Outcome.Won && !gm.playerTurn, "GM win");
            return r;
        }

        public static string TheGmAddsOnlyKnownCardsUpToAFullHand()
        {
            Battle b = new Battle(SmallDeck(), RuleSet.ForVersion(1), 9);
            b.StartTurn();
            string r = Expect(!b.AddCard(99), "an unknown id was added");
            while (b.hand.Count < Battle.MaxHand) r += Expect(b.AddCard(1), "add with room in the hand");
            r += Expect(!b.AddCard(1), "added to a full hand");
            return r;
        }

        // The shipped decks with the demo's way of playing (the hand's first card on its target, as many
        // as a turn allows, then end the turn) are won by the player, in the number of turns the demo's
        // input script plays.
        public static string TheDemoWinsWithTheShippedDeck(string deckFile, int moduleVersion, int seed, int turns)
        {
            DeckData deck = JsonMapper.ToObject<DeckData>(File.ReadAllText(deckFile));
            Battle b = new Battle(deck, RuleSet.ForVersion(moduleVersion), seed);
            while (b.outcome == Outcome.Playing && b.turn < 50)
            {
                b.StartTurn();
                while (b.outcome == Outcome.Playing && b.playsLeft > 0 && b.hand.Count > 0)
                    b.Play(0, b.hand[0].target);
                if (b.outcome == Outcome.Playing) b.EndTurn();
            }
            return Expect(b.outcome == Outcome.Won, "the demo's play ends " + b.outcome + " in turn " + b.turn +
                                                        " (hero " + b.hero.health + ", enemy " + b.enemy.health + ")") +
                   Expect(b.turn == turns, "won in turn " + b.turn + ", the demo script plays " + turns);
        }
    }
}
