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
    }
}
