using System;
using System.Threading.Tasks;

namespace Engine
{
    public static partial class Scenes
    {
        // Loads the scene at `path`: from the content bundles ("Assets/Res/Scenes/Table.scene.json"),
        // else the app package's scene file ("Scenes/CardTable.scene.json"); additively, or replacing
        // the loaded scenes (the objects kept across scene changes stay). The task completes on the main
        // thread with the scene's name, or with null when it cannot be loaded (an error line says why);
        // `completed`, when given, is called with the same.
        public static Task<string> LoadSceneAsync(string path, bool additive, Action<string> completed = null)
        {
            var source = new TaskCompletionSource<string>();
            if (completed != null)
                source.Task.ContinueWith(t => completed(t.Result), TaskContinuationOptions.ExecuteSynchronously);
            int failed = 0;
            Vesper.Interop.HostSceneLoads.Start(path, additive, source, ref failed);
            if (failed != 0) throw Vesper.Interop.HostError.Take();
            return source.Task;
        }
    }
}

namespace Vesper.Interop
{
    internal static class HostSceneLoads
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void Start(string path, bool additive, object source, ref int failed);

        internal static void Complete(object source, string sceneName)
        {
            ((TaskCompletionSource<string>)source).SetResult(sceneName);
        }
    }
}
