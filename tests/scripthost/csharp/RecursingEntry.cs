using Engine;

namespace HotFix
{
    // An entry that recurses without end.
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            Descend(0);
        }

        static int Descend(int depth)
        {
            return Descend(depth + 1) + 1;
        }
    }
}
