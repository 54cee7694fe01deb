using System;
using Engine;

// The asset facade (global namespace): loads by path from the content bundles, and from the app
// package's built-in resources for paths the content does not have. A failed load (unknown path, wrong
// type, broken bundle) gives null and writes "Error when loading '<path>': <reason>"; it never throws.
public static partial class AssetMgr
{
    // The path's object as `type` asks (null, typeof(object) or typeof(EngineObject): any kind):
    // typeof(TextAsset), typeof(Sprite), typeof(Texture2D), typeof(SpriteAtlas), typeof(SceneAsset),
    // or typeof(SceneObject) for a template to instantiate. One reference is taken unless a live
    // cached object is handed out; Unload(path, false) releases it.
    public static EngineObject Load(string path, Type type)
    {
        return LoadOfType(path, NameOf(type));
    }

    // The same load, asynchronously: the task completes on the main thread with the object, or with
    // null when it cannot be loaded (a failed load never fails the task).
    public static System.Threading.Tasks.Task<EngineObject> LoadAsync(string path, Type type)
    {
        var source = new System.Threading.Tasks.TaskCompletionSource<EngineObject>();
        int failed = 0;
        Vesper.Interop.HostAssetLoads.Start(path, NameOf(type), source, ref failed);
        if (failed != 0) throw Vesper.Interop.HostError.Take();
        return source.Task;
    }

    static string NameOf(Type type)
    {
        return type == null ? "" : type.FullName;
    }
}

namespace Vesper.Interop
{
    internal static class HostAssetLoads
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void Start(string path, string typeName, object source, ref int failed);

        internal static void Complete(object source, EngineObject asset)
        {
            ((System.Threading.Tasks.TaskCompletionSource<EngineObject>)source).SetResult(asset);
        }
    }
}
