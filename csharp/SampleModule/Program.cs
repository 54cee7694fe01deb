// The sample game module: the entry class the shell looks up by name once the module is loaded.
namespace HotFix
{
    public static class Program
    {
        public static void StartHotFix(object main, string platform)
        {
        }

        public static void OnApplicationPause(bool paused)
        {
        }

        public static void OnDestroy()
        {
        }

        public static void SendGM(string command)
        {
        }
    }
}
