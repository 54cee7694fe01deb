// The sample game module: a small card game on the shell's card-table blocks. The shell loads it from
// the content (the app package ships version 1; a content update brings newer ones), creates
// HotFix.Program and calls StartHotFix; the module then takes the launch on to the lobby and the game.
using System.Collections;
using Engine;
using HotFix.Views;
using Vesper;

namespace HotFix
{
    public class Program
    {
        static Program current;
        Main shell;
        GameContent content;
        Profile profile;
        Lobby lobby;
        TableView table;
        SceneObject canvas;

        public void StartHotFix(SceneObject main, string platform)
        {
            current = this;
            Debug.Log("HotFix: module version " + ModuleVersion.Number);
            Debug.Log("HotFix: StartHotFix on " + main.name + " for " + platform);
            if (LoadingView.Instance != null) LoadingView.Instance.SetData(0.65f, "正在读取游戏配置…");
            shell = ComponentSingleton<Main>.Instance;
            // A development build: the GM console (F12) takes "addcard N", "win", "lose" in a game.
            ComponentSingleton<GM>.Instance.enable = true;
            ClassBindMgr.Instantiate();
            shell.StartRoutine(Launch());
        }

        IEnumerator Launch()
        {
            content = GameContent.Load();
            profile = Profile.Load();
            Debug.Log("HotFix: content version " + content.deck.version + ", " + content.deck.cards.Length + " cards");
            yield return null;
            shell.JumpToHall();
            canvas = SceneObject.Find("Canvas");
            lobby = new Lobby(content, profile, canvas, Play);
            lobby.SendToBack();  // under the loading view until it hides
            yield return null;
            shell.JumpToStartGame();
            lobby.Show();
        }

        void Play()
        {
            if (table != null) return;
            table = TableView.Open(content, profile, canvas, BackToLobby);
            if (table != null) lobby.Hide();
        }

        void BackToLobby()
        {
            table = null;
            lobby.Show();
        }

        public static void OnApplicationPause(bool paused)
        {
            Debug.Log("HotFix: " + (paused ? "paused" : "resumed"));
            if (current != null && current.table != null) current.table.Pause(paused);
        }

        public static void OnDestroy()
        {
            Debug.Log("HotFix: OnDestroy()");
        }

        public static void SendGM(string command)
        {
            bool done = current != null && current.table != null && current.table.Gm(command);
            if (done)
                Debug.Log("HotFix: GM " + command);
            else
                Debug.LogWarning("HotFix: GM command \"" + command + "\" not taken (addcard N, win, lose; in a game)");
        }
    }
}
