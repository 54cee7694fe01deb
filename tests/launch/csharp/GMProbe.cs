// A module for the GM console's tests: records the commands the shell hands to SendGM.
namespace HotFix
{
    public static class Program
    {
        static string sent = "";

        public static void SendGM(string command) { sent += command + ";"; }
        public static string Sent() { return sent; }
    }
}
