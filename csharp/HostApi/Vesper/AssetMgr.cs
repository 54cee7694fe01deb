using System;
using System.Runtime.CompilerServices;
using System.Threading.Tasks;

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

        // The path's asset once loaded (null when it cannot be); the task completes on the main thread,
        // in a later frame or at once for a cached asset. Each load takes one reference, as Load does.
        public static Task<global::Engine.Asset> LoadAsync(string path, Type type)
        {
            TaskCompletionSource<global::Engine.Asset> source = new TaskCompletionSource<global::Engine.Asset>();
            int failed = 0;
            StartLoadAsync(path, type == null ? "" : type.FullName, source, ref failed);
            if (failed != 0) throw Vesper.Interop.HostError.Take();
            return source.Task;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void StartLoadAsync(string path, string typeName, object source, ref int failed);

        static void CompleteLoad(object source, global::Engine.Asset asset)
        {
            ((TaskCompletionSource<global::Engine.Asset>)source).SetResult(asset);
        }
    }
}
