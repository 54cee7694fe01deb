// The sample game module: the entry class the shell looks up by name once the module is loaded. It
// takes the launch on from the shell: sets the loading tips, then over the next frames moves to the
// lobby and the game, as a real module does once its configuration and lobby are ready.
using System.Collections;
using Engine;
using Vesper;

namespace HotFix
{
    public class Program
    {
        SceneObject mainObject;

        public void StartHotFix(SceneObject main, string platform)
        {
            mainObject = main;
            Debug.Log("HotFix: StartHotFix on " + main.name + " for " + platform);
            if (LoadingView.Instance != null) LoadingView.Instance.SetData(0.65f, "正在读取游戏配置…");
            Main shell = ComponentSingleton<Main>.Instance;
            shell.StartRoutine(Launch(shell));
        }

        IEnumerator Launch(Main shell)
        {
            yield return null;
            Debug.Log("HotFix: configuration read, launch state " + shell.state);
            yield return new WaitForSeconds(0.1f);
            shell.JumpToHall();
            Debug.Log("HotFix: lobby ready, launch state " + shell.state);
            yield return null;
            yield return null;
            shell.JumpToStartGame();
            Debug.Log("HotFix: entering the game on " + mainObject.name + ", launch state " + shell.state);
        }

        public static void OnApplicationPause(bool paused)
        {
            Debug.Log("HotFix: OnApplicationPause(" + paused + ")");
        }

        public static void OnDestroy()
        {
            Debug.Log("HotFix: OnDestroy()");
        }

        public static void SendGM(string command)
        {
            Debug.Log("HotFix: SendGM(" + command + ")");
        }
    }
}
