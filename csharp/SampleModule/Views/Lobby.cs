using System;
using Engine;
using Vesper;

namespace HotFix.Views
{
    // The lobby: the game's title and news from the content, the player's name (kept in the settings
    // store), the record, the notice URL and the play button.
    public class Lobby
    {
        readonly SceneObject root;
        readonly Profile profile;

        public Lobby(GameContent content, Profile profile, SceneObject canvas, Action play)
        {
            this.profile = profile;
            root = content.Instantiate("Lobby", canvas);
            if (root == null) return;  // the content lacks its template: logged by the load
            Ui.SetText(root, "Title", content.texts.title);
            Ui.SetText(root, "News", content.texts.news);
            Ui.SetText(root, "Play/Label", content.texts.play);
            Main shell = ComponentSingleton<Main>.Instance;
            Ui.SetText(root, "Notice", "公告：" + (shell != null ? shell.NoticeURL : ""));
            Ui.SetText(root, "Version", "模块版本 " + ModuleVersion.Number + " · 内容版本 " + content.deck.version);
            Image portrait = Ui.Get<Image>(root, "Portrait");
            if (portrait != null) portrait.sprite = content.Art("Hero");
            InputField field = Ui.Get<InputField>(root, "NameField");
            if (field != null)
            {
                field.text = profile.name;
                field.onEndEdit.AddListener(NameEdited);
            }
            Ui.OnClick(root, "Play", play);
        }

        void NameEdited(string typed)
        {
            string name = typed.Trim();
            if (name.Length == 0 || name == profile.name) return;
            profile.name = name;
            profile.Save();
            Debug.Log("HotFix: player name set to " + name);
        }

        public void Show()
        {
            if (root == null) return;
            Ui.SetText(root, "Record", profile.name + " 的战绩：胜 " + profile.wins + " · 负 " + profile.losses +
                                           (profile.rewardCards.Count > 0 ? " · 奖励卡 " + profile.rewardCards.Count + " 张" : ""));
            root.SetActive(true);
            Debug.Log("HotFix: lobby shown for " + profile.name);
        }

        public void Hide()
        {
            if (root != null) root.SetActive(false);
        }

        public void SendToBack()
        {
            if (root != null) root.placement.SetAsFirstSibling();
        }
    }
}
