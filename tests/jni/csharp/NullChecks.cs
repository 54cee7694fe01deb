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
    
        static int Recurse(int depth) { return Recurse(depth + 1) + 1; }

        // Recursion without end, caught as the runtime's own exception.
        public static string CatchStackOverflow()
        {
            try
            {
                return "returned " + Recurse(0);
            }
            catch (StackOverflowException e)
            {
                return "caught " + e.GetType().Name;
            }
        }
    }
}
