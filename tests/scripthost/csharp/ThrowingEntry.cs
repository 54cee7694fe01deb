using System;
using Engine;

namespace HotFix
{
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            Fail();
        }

        static void Fail()
        {
            throw new InvalidOperationException("the entry failed");
        }
    }
}
