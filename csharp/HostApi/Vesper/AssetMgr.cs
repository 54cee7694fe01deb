using System;

namespace Vesper
{
    public static partial class AssetMgr
    {
        // The path's asset (one reference taken unless a live cached one is handed out), or null when it
        // cannot be loaded. `type` is an engine asset type such as typeof(global::Engine.TextAsset), or null for any.
        public static global::Engine.Asset Load(string path, Type type)
        {
            return LoadOfType(path, type == null ? "" : type.FullName);
        }

        // The same load, asynchronously: the task completes on the main thread with the asset, or with null
        // when it cannot be loaded (a failed load never fails the task).
        public static System.Threading.Tasks.Task<global::Engine.Asset> LoadAsync(string path, Type type)
        {
            var source = new System.Threading.Tasks.TaskCompletionSource<global::Engine.Asset>();
            int failed = 0;
            Vesper.Interop.HostAssetLoads.Start(path, type == null ? "" : type.FullName, source, ref failed);
            if (failed != 0) throw Vesper.Interop.HostError.Take();
            return source.Task;
        }
    }
}

namespace Vesper.Interop
{
    internal static class HostAssetLoads
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void Start(string path, string typeName, object source, ref int failed);

        internal static void Complete(object source, global::Engine.Asset asset)
        {
            ((System.Threading.Tasks.TaskCompletionSource<global::Engine.Asset>)source).SetResult(asset);
        }
    }
}
