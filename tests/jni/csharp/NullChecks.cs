using System;

namespace Vesper.Tests
{
    // Exercises the .NET runtime's implicit null checks (hardware faults turned into NullReferenceException).
    public static class NullChecks
    {
        sealed class Box
        {
            public int value;
        }

        static Box nothing;

        public static int CatchNullReferences(int rounds)
        {
            int caught = 0;
            for (int i = 0; i < rounds; i++)
            {
                try
                {
                    nothing.value += i;
                }
                catch (NullReferenceException)
                {
                    caught++;
                }
            }
            GC.Collect();
            return caught;
        }
    }
}
