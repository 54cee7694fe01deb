using System;
using System.Collections.Generic;
using Engine;
using Vesper;

namespace HotFix
{
    // A module entry that drives the launch shell's members, the loading view and the SDK managers
    // through the host API, and logs what it read back.
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            Main launch = ComponentSingleton<Main>.Instance;
            var parts = new List<string>();
            launch.baseUrlType = Main.BaseUrlType.Product;
            launch.AppChannel = Main.ChannelType.TapTap;
            launch.key = "module-key";
            parts.Add(launch.baseUrlType + " " + launch.AppChannel + " " + launch.key);
            parts.Add(launch.NoticeURL.EndsWith("/announcement/get") + " " + launch.ServerListURL.EndsWith("/server/address"));
            parts.Add(launch.state.ToString());
            launch.SetLoadingProgress(0.65f);

            LoadingView view = LoadingView.Instance;
            view.Show();
            view.SetBackground(true);
            view.SetData(0.7f, "正在读取游戏配置…");
            view.SetActive(true, 0);

            Singleton<SDKManager>.Instance.SetSharingPolicy(false);
            ArdentSDKManager ardent = Singleton<ArdentSDKManager>.Instance;
            ardent.onLogin("Quill", "guest", "u-17", 12, "v3");
            ardent.onGetItem("gold", 5, "coin");
            ardent.gameLevel(1, "3-2");
            ardent.onGetItem(null, 0, "");
            ardent.onLogin(null, "guest", null, 1, null);
            ardent.gameLevel(0, null);
            ardent.onLogout();
            Debug.Log("ShellProbe: " + string.Join("|", parts.ToArray()));
        }

        public static void OnApplicationPause(bool paused) { }
        public static void OnDestroy() { }
        public static void SendGM(string command) { }
    }
}
