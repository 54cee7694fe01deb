// The module side of the delegate benchmark: one instance method, reached as a predicate and directly.
using System;

namespace HotFix
{
    public class Filter
    {
        public int limit;

        public bool Accept(int x) { return x > limit; }
    }

    public static class DelegateBench
    {
        public static readonly Filter filter = new Filter { limit = 500 };

        public static Predicate<int> MakePredicate() { return filter.Accept; }
    }
}
