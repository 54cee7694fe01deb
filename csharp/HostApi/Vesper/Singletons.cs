using System;
using Vesper.Interop;

namespace Vesper
{
    // The one instance of a shell component (Main, GM...), found or made by the shell.
    public static class ComponentSingleton<T> where T : global::Engine.Component
    {
        static readonly int slot = HostSingletons.Slot(typeof(T).FullName);

        public static T Instance
        {
            get
            {
                if (slot < 0) throw new HostException(typeof(T).FullName + " is not a shell singleton");
                int failed = 0;
                object instance = HostSingletons.Get(slot, ref failed);
                if (failed != 0) throw HostError.Take();
                return (T)instance;
            }
        }
    }

    // The one instance of a plain shell object (SDK managers); its members reach the process's object.
    public static class Singleton<T> where T : class, new()
    {
        static T instance;

        public static T Instance
        {
            get
            {
                if (instance == null) instance = new T();
                return instance;
            }
        }
    }
}
