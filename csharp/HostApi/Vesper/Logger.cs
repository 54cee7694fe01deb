using System.Text;

namespace Vesper
{
    // The shell's log for the module: LogWarning and LogError concatenate their arguments (null as
    // "null") and write one record; Log discards its arguments.
    public static partial class Logger
    {
        public static void Log(params object[] msgs) { }

        public static void LogWarning(params object[] msgs)
        {
            WriteWarning(GetMsgs(msgs));
        }

        public static void LogError(params object[] msgs)
        {
            WriteError(GetMsgs(msgs));
        }

        static string GetMsgs(object[] msgs)
        {
            if (msgs == null) return "null";
            StringBuilder text = new StringBuilder();
            foreach (object m in msgs) text.Append(m == null ? "null" : m.ToString());
            return text.ToString();
        }
    }
}
