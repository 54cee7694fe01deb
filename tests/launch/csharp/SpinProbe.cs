// Module code that keeps the main thread busy for a while.
namespace HotFix
{
    public static class Spinner
    {
        public static int Spin(int milliseconds)
        {
            var until = System.DateTime.UtcNow.AddMilliseconds(milliseconds);
            int turns = 0;
            while (System.DateTime.UtcNow < until) ++turns;
            return turns;
        }
    }
}
