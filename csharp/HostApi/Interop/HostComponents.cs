using System;
using System.Runtime.CompilerServices;

namespace Vesper.Interop
{
    // The component calls of scene objects and components; the host runs the redirections registered
    // for them (module classes become module components) or the engine's own lookups.
    internal static class HostComponents
    {
        // Which host method the module called; the native side picks the redirection by it.
        internal const int AddOfClass = 0, AddOfType = 1, GetOfClassOnObject = 2, GetOfClassOnComponent = 3,
            GetAllOfClassOnObject = 4, GetAllOfClassOnComponent = 5, GetByNameOnObject = 6, GetByNameOnComponent = 7;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern object Call(long receiver, object argument, int which, ref int failed);

        internal static object Add(long receiver, Type type, int which)
        {
            return Invoke(receiver, type, which);
        }

        internal static object Get(long receiver, Type type, int which)
        {
            return Invoke(receiver, type, which);
        }

        internal static object GetByName(long receiver, string typeName, int which)
        {
            return Invoke(receiver, typeName, which);
        }

        static object Invoke(long receiver, object argument, int which)
        {
            int failed = 0;
            object result = Call(receiver, argument, which, ref failed);
            if (failed != 0) throw HostError.Take();
            return result;
        }
    }

    internal static class HostRoutines
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Start(long component, object routine, ref int failed);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void StopAll(long component, ref int failed);
    }
}
