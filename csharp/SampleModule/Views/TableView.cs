using System;
using System.Collections;
using System.Collections.Generic;
using Engine;
using HotFix.Game;
using Pell;
using Vesper;

namespace HotFix.Views
{
    // One game on the card table, built from the content's table template: the hand in the shown-cards
    // panel, cards dragged onto the drop zone to be played, the targeting arrow from the played card to
    // its target (green over a valid target, red elsewhere), the fighters' state, mid-screen messages for
    // turns and events, the reward carousel after a win and the end screen.
    public class TableView
    {
        static readonly Color Valid = new Color(0.3f, 0.95f, 0.4f, 1f);
        static readonly Color Invalid = new Color(1f, 0.3f, 0.25f, 1f);
        const int PanelCards = 20;  // the shown-cards panel's own roster

        readonly GameContent content;
        readonly Profile profile;
        readonly Main shell;
        readonly Action backToLobby;
        public readonly Battle battle;
        readonly SceneObject root, enemyCard, heroCard, dropZone, reward, end, paused;
        readonly BezierArrows arrow;
        Pulse hintPulse;  // bound by the template's class binder
        readonly CUIShowCardsPanel panel;
        readonly List<CUIPlayedCharCardWidget> handCards = new List<CUIPlayedCharCardWidget>();

        bool overDropZone;
        int pendingCard = -1;        // an attack dropped on the zone, waiting for its target
        Side? hovered;
        bool busy;                   // the enemy's turn or the end of the game is running
        bool isPaused;
        bool finished;

        // A new game on `canvas`, or null (logged) when the content has no table template.
        public static TableView Open(GameContent content, Profile profile, SceneObject canvas, Action backToLobby)
        {
            SceneObject root = content.Instantiate("Table", canvas);
            return root == null ? null : new TableView(content, profile, root, backToLobby);
        }

        TableView(GameContent content, Profile profile, SceneObject root, Action backToLobby)
        {
            this.content = content;
            this.profile = profile;
            this.backToLobby = backToLobby;
            shell = ComponentSingleton<Main>.Instance;
            int seed = 20261225 + profile.games;
            battle = new Battle(content.deck, RuleSet.ForVersion(ModuleVersion.Number), seed, profile.rewardCards);
            foreach (CardData unknown in battle.unknownCards)
                Debug.LogWarning("HotFix: card " + unknown.id + " (" + unknown.name + ") has the kind \"" + unknown.kind +
                                 "\", which module version " + ModuleVersion.Number + " does not know; it is left out");

            this.root = root;
            enemyCard = Ui.Child(root, "Enemy");
            heroCard = Ui.Child(root, "Hero");
            dropZone = Ui.Child(root, "DropZone");
            reward = Ui.Child(root, "Reward");
            end = Ui.Child(root, "End");
            paused = Ui.Child(root, "Paused");
            arrow = Ui.Get<BezierArrows>(root, "BezierArrows");
            panel = Ui.Get<CUIShowCardsPanel>(root, "ShowCardsPanel");
            enemyCard.GetComponent<Image>().sprite = content.Art("Enemy");
            heroCard.GetComponent<Image>().sprite = content.Art("Hero");
            Ui.SetText(enemyCard, "Name", battle.enemy.name);
            Ui.SetText(heroCard, "Name", profile.name);

            UIEvent zone = UIEvent.Get(dropZone);
            zone.onEnter = () => overDropZone = true;
            zone.onExit = () => overDropZone = false;
            zone.onClick = CancelTarget;
            WireTarget(enemyCard, Side.Enemy);
            WireTarget(heroCard, Side.Hero);
            Ui.OnClick(root, "EndTurn", EndTurnClicked);
            Ui.OnClick(end, "Back", Leave);
            // The template's class binders (the hint's pulse) attach the module's components.
            ClassBindMgr.DoBind();
            hintPulse = Ui.Get<Pulse>(dropZone, "Hint");
            if (hintPulse == null) Debug.LogWarning("HotFix: the table template's class binder attached no Pulse");
            shell.StartRoutine(Begin(seed));
        }

        void WireTarget(SceneObject card, Side side)
        {
            UIEvent hub = UIEvent.Get(card);
            hub.onEnter = () => { hovered = side; RecolourArrow(); };
            hub.onExit = () => { if (hovered == side) hovered = null; RecolourArrow(); };
            hub.onClick = () => TargetClicked(side);
        }

        IEnumerator Begin(int seed)
        {
            // The panel makes its placeholder cards over its first frames: the hand uses the first ones.
            while (panel.cardCount < PanelCards) yield return null;
            for (int i = 0; i < panel.cardCount; ++i)
            {
                if (i < Battle.MaxHand)
                    handCards.Add(WireCard(i));
                else
                    panel.GetCard(i).sceneObject.SetActive(false);
            }
            Debug.Log("HotFix: game started with " + battle.drawPileCount + " cards, seed " + seed);
            XUIMidMsg.QuickMsg("对局开始！对手：" + battle.enemy.name);
            yield return new WaitForSeconds(0.4f);
            StartTurn();
        }

        CUIPlayedCharCardWidget WireCard(int index)
        {
            CUIPlayedCharCardWidget card = panel.GetCard(index);
            card.InitContent(new CUIPlayedCharCardWidget.CUIContent
            {
                ScrollRectObj = panel.m_ScrollRect,
                FixGridRect = panel.m_FixGrid,
                RoleInfo = new CLocalCharInfo { ID = index, Name = "card" + index },
                BeginDrag = () => card.m_CanvasGroup.alpha = 0.35f,
                EndDrag = () =>
                {
                    card.m_CanvasGroup.alpha = 1f;
                    if (overDropZone) CardDropped(index);
                },
            });
            return card;
        }

        void StartTurn()
        {
            battle.StartTurn();
            pendingCard = -1;
            Refresh();
            XUIMidMsg.FormatMsg("第 {0} 回合：你的回合", battle.turn);
            Debug.Log("HotFix: turn " + battle.turn + ", your move (" + HandText() + ")");
        }

        string HandText()
        {
            List<string> names = new List<string>();
            foreach (Card card in battle.hand) names.Add(card.data.name);
            return string.Join(", ", names.ToArray());
        }

        void CardDropped(int index)
        {
            if (busy || isPaused || index >= battle.hand.Count) return;
            Card card = battle.hand[index];
            if (!battle.playerTurn || battle.playsLeft <= 0)
            {
                XUIMidMsg.QuickMsg(battle.playerTurn ? "本回合不能再出牌了" : "现在不是你的回合");
                return;
            }
            Image received = Ui.Get<Image>(dropZone, "Received");
            received.sprite = content.Art(card.data.art);
            received.color = Color.white;  // the card in its own colours, not the zone's tint
            if (!card.targetsEnemy)
            {
                Resolve(index, card.target);
                return;
            }
            pendingCard = index;
            arrow.Show(dropZone.placement);
            RecolourArrow();
            Ui.SetText(dropZone, "Hint", "选择目标");
            if (hintPulse != null) hintPulse.enabled = true;
            Debug.Log("HotFix: " + card.data.name + " waits for its target");
        }

        void RecolourArrow()
        {
            if (pendingCard < 0) return;
            bool valid = hovered.HasValue && battle.CanPlay(pendingCard, hovered.Value);
            arrow.SetColor(valid ? Valid : Invalid);
        }

        void TargetClicked(Side side)
        {
            if (pendingCard < 0 || busy || isPaused) return;
            if (!battle.CanPlay(pendingCard, side))
            {
                XUIMidMsg.QuickMsg(battle.Play(pendingCard, side).message);  // refused: says why, changes nothing
                return;
            }
            Resolve(pendingCard, side);
        }

        void CancelTarget()
        {
            if (pendingCard < 0) return;
            pendingCard = -1;
            arrow.Hide();
            Refresh();
        }

        void Resolve(int index, Side side)
        {
            string name = battle.hand[index].data.name;
            TurnEvent e = battle.Play(index, side);
            pendingCard = -1;
            arrow.Hide();
            XUIMidMsg.QuickMsg(e.message);
            Debug.Log("HotFix: played " + name + ": " + e.message);
            if (e.damage > 0) Ui.Punch(enemyCard, 0.85f);
            if (e.healed > 0 || e.shielded > 0) Ui.Punch(heroCard, 1.12f);
            Refresh();
            if (battle.outcome == Outcome.Won)
                shell.StartRoutine(Won());
            else if (battle.playsLeft == 0)
                shell.StartRoutine(EnemyTurn());
        }

        void EndTurnClicked()
        {
            if (busy || isPaused || !battle.playerTurn) return;
            CancelTarget();
            shell.StartRoutine(EnemyTurn());
        }

        IEnumerator Wait(float seconds)
        {
            for (float left = seconds; left > 0 || isPaused; left -= isPaused ? 0 : Time.deltaTime) yield return null;
        }

        IEnumerator EnemyTurn()
        {
            busy = true;
            yield return Wait(0.5f);
            XUIMidMsg.QuickMsg(battle.enemy.name + "的回合");
            yield return Wait(0.5f);
            TurnEvent e = battle.EndTurn();
            XUIMidMsg.QuickMsg(e.message);
            Debug.Log("HotFix: " + e.message);
            if (e.damage > 0) Ui.Punch(heroCard, 0.85f);
            Refresh();
            yield return Wait(0.5f);
            busy = false;
            if (battle.outcome == Outcome.Lost)
                Finish(false, null);
            else
                StartTurn();
        }

        IEnumerator Won()
        {
            busy = true;
            Debug.Log("HotFix: the enemy falls in turn " + battle.turn);
            yield return Wait(0.8f);
            reward.SetActive(true);
            EnhanceShow carousel = Ui.Get<EnhanceShow>(reward, "CarouselArea");
            yield return null;  // the carousel sets itself up as it starts
            Ui.OnClick(reward, "Prev", () => { carousel.StepLeft(); ShowChoice(carousel); });
            Ui.OnClick(reward, "Next", () => { carousel.StepRight(); ShowChoice(carousel); });
            bool taken = false;
            Ui.OnClick(reward, "Take", () => taken = true);
            Debug.Log("HotFix: reward offered");
            while (!taken)
            {
                ShowChoice(carousel);  // swipes turn the carousel too
                yield return null;
            }
            RewardData chosen = Choice(carousel);
            if (chosen != null) profile.rewardCards.Add(chosen.cardId);
            Debug.Log("HotFix: reward taken: " + (chosen != null ? chosen.name : "none"));
            reward.SetActive(false);
            Finish(true, chosen);
        }

        RewardData Choice(EnhanceShow carousel)
        {
            RewardData[] rewards = content.deck.rewards;
            if (rewards.Length == 0 || carousel.centerIndex < 0) return null;
            return rewards[carousel.centerIndex % rewards.Length];
        }

        void ShowChoice(EnhanceShow carousel)
        {
            RewardData choice = Choice(carousel);
            Ui.SetText(reward, "Choice", choice == null ? "" : "奖励：「" + choice.name + "」加入下一局的牌组");
        }

        void Finish(bool won, RewardData chosen)
        {
            busy = true;
            finished = true;
            ++profile.games;
            if (won) ++profile.wins; else ++profile.losses;
            profile.Save();
            Ui.SetText(end, "Title", won ? "胜利！" : "失败……");
            Ui.SetText(end, "Summary", (won ? "你在第 " + battle.turn + " 回合击败了" + battle.enemy.name : battle.enemy.name + "击败了你") +
                                       " · 剩余生命 " + battle.hero.health + "/" + battle.hero.maxHealth);
            Ui.SetText(end, "Reward", chosen != null ? "获得奖励卡「" + chosen.name + "」" : "胜 " + profile.wins + " · 负 " + profile.losses);
            end.SetActive(true);
            Debug.Log("HotFix: game over: " + (won ? "won" : "lost") + " in turn " + battle.turn);
        }

        void Leave()
        {
            if (!finished) return;
            EngineObject.Destroy(root);
            backToLobby();
        }

        // GM commands: "addcard N", "win", "lose".
        public bool Gm(string command)
        {
            string[] words = command.Trim().Split(' ');
            if (words[0] == "addcard" && words.Length == 2)
            {
                int id;
                if (!int.TryParse(words[1], out id) || !battle.AddCard(id))
                {
                    XUIMidMsg.QuickMsg("GM：无法加入卡牌 " + words[1]);
                    return false;
                }
                XUIMidMsg.QuickMsg("GM：加入卡牌「" + battle.hand[battle.hand.Count - 1].data.name + "」");
                Refresh();
                return true;
            }
            if ((words[0] == "win" || words[0] == "lose") && words.Length == 1 && !finished && !busy)
            {
                battle.ForceOutcome(words[0] == "win" ? Outcome.Won : Outcome.Lost);
                CancelTarget();
                Refresh();
                if (words[0] == "win")
                    shell.StartRoutine(Won());
                else
                    Finish(false, null);
                return true;
            }
            return false;
        }

        public void Pause(bool pause)
        {
            isPaused = pause;
            paused.SetActive(pause);
            if (pause) CancelTarget();
        }

        void Refresh()
        {
            Ui.SetText(enemyCard, "Health", "生命 " + battle.enemy.health + "/" + battle.enemy.maxHealth);
            Ui.SetText(enemyCard, "Extra", "攻击 " + battle.enemyAttack);
            Ui.SetText(heroCard, "Health", "生命 " + battle.hero.health + "/" + battle.hero.maxHealth);
            Ui.SetText(heroCard, "Extra", "护盾 " + battle.hero.shield);
            Ui.SetText(root, "Status", "第 " + battle.turn + " 回合 · " + (battle.playerTurn ? "剩余出牌 " + battle.playsLeft : "对手行动中"));
            Ui.SetText(root, "Deck", "牌堆 " + battle.drawPileCount + " 张 · 模块版本 " + ModuleVersion.Number);
            Ui.SetText(dropZone, "Hint", pendingCard >= 0 ? "选择目标" : "拖牌到这里");
            if (hintPulse != null) hintPulse.enabled = pendingCard >= 0;
            for (int i = 0; i < handCards.Count; ++i)
            {
                CUIPlayedCharCardWidget widget = handCards[i];
                bool shown = i < battle.hand.Count;
                widget.sceneObject.SetActive(shown);
                if (!shown) continue;
                Card card = battle.hand[i];
                widget.RoleIcon.sprite = content.Art(card.data.art);
                Ui.SetText(widget.sceneObject, "Name", card.data.name + " " + card.data.power);
            }
        }
    }
}
