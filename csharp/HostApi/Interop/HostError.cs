using System;
using System.Runtime.CompilerServices;

namespace Vesper
{
    // A host call failed on the native side (a destroyed object, a bad argument, a native error); the
    // message says why. Module code may catch it like any other exception.
    public class HostException : Exception
    {
        public HostException(string message) : base(message) { }
    }
}

namespace Vesper.Interop
{
    internal static class HostError
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string TakeMessage();

        // The failure the last host call on this thread reported, as an exception to throw.
        internal static Exception Take()
        {
            return new HostException(TakeMessage());
        }
    }

    // Whether CLRBindings.Initialize ran in this domain: generated members then take their fast
    // internal calls, else the general by-name path.
    internal static class HostBindings
    {
        internal static bool Ready = false;
    }

    internal static class HostReflection
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern object Call(string member, object receiver, object[] args, ref int failed);

        internal static object Invoke(string member, object receiver, object[] args)
        {
            int failed = 0;
            object result = Call(member, receiver, args, ref failed);
            if (failed != 0) throw HostError.Take();
            return result;
        }
    }

    internal static class HostObjects
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool IsAlive(long id, ref int failed);

        internal static bool IsAlive(long id)
        {
            int failed = 0;
            bool alive = IsAlive(id, ref failed);
            if (failed != 0) throw HostError.Take();
            return alive;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetName(long id, ref int failed);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetName(long id, string name, ref int failed);
    }

    internal static class HostSingletons
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Slot(string typeName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object Get(int slot, ref int failed);
    }
}
