using System;
using System.Runtime.CompilerServices;
using Vesper.Interop;

namespace Engine
{
    // A node of a scene with components, children and one placement node.
    public partial class SceneObject
    {
        PlacementNode placementNode;

        public SceneObject() : this("New Scene Object") { }

        // For proxies of native objects that only the host makes (templates).
        internal SceneObject(NoNativeObject none) { }

        // A new object made from `original` (a template, or a scene object built from a scene or template
        // file) under `parent`'s placement (null: the top of the active scene).
        public static SceneObject Instantiate(EngineObject original, PlacementNode parent)
        {
            return Instantiate(original, parent == null ? null : parent.sceneObject);
        }

        // Where the object sits; one node object per scene object.
        public PlacementNode placement
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                if (placementNode == null) placementNode = new PlacementNode(this);
                return placementNode;
            }
        }

        public T AddComponent<T>() where T : Component
        {
            return (T)HostComponents.Add(nativeId, typeof(T), HostComponents.AddOfClass);
        }

        public Component AddComponent(Type type)
        {
            if (type == null) throw new ArgumentNullException("type");
            return (Component)HostComponents.Add(nativeId, type, HostComponents.AddOfType);
        }

        public T GetComponent<T>() where T : class
        {
            return (T)HostComponents.Get(nativeId, typeof(T), HostComponents.GetOfClassOnObject);
        }

        public T[] GetComponents<T>() where T : class
        {
            return (T[])HostComponents.Get(nativeId, typeof(T), HostComponents.GetAllOfClassOnObject);
        }

        public Component GetComponent(string typeName)
        {
            return (Component)HostComponents.GetByName(nativeId, typeName, HostComponents.GetByNameOnObject);
        }
    }

    // A scene object template (from a bundle or the app package's built-in resources), as
    // AssetMgr.Load(path, typeof(SceneObject)) gives it: instantiate it with SceneObject.Instantiate.
    public partial class SceneObjectTemplate
    {
        internal SceneObjectTemplate() : base(default(NoNativeObject)) { }
    }

    internal struct NoNativeObject { }

    // The placement of a scene object: position, rotation and scale, and the hierarchy below it.
    public sealed unsafe class PlacementNode
    {
        readonly SceneObject owner;
        Vector3* localPositionAt;
        IntPtr* parentAt;

        internal PlacementNode(SceneObject owner) { this.owner = owner; }

        public SceneObject sceneObject { get { return owner; } }
        // The world position of an object at the top of its scene is its local position: read in place.
        public Vector3 position
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                Vector3* local = localPositionAt;
                if (local != null && HostObjects.IsAliveInPlace(owner) && *parentAt == IntPtr.Zero) return *local;
                return AskPosition();
            }
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            set { owner.placementPosition = value; }
        }

        public Vector3 localPosition
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                Vector3* local = localPositionAt;
                if (local != null && HostObjects.IsAliveInPlace(owner)) return *local;
                return AskLocalPosition();
            }
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            set { owner.placementLocalPosition = value; }
        }

        // The host's answers; the first also tells where the node's local position and the object's parent
        // are kept, which are then read in place while the object lives (writes always go to the host).
        [MethodImpl(MethodImplOptions.NoInlining)]
        Vector3 AskPosition()
        {
            Vector3 answer = owner.placementPosition;
            Locate();
            return answer;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        Vector3 AskLocalPosition()
        {
            Vector3 answer = owner.placementLocalPosition;
            Locate();
            return answer;
        }

        void Locate()
        {
            if (localPositionAt != null) return;
            parentAt = (IntPtr*)owner.placementParentAddress;
            localPositionAt = (Vector3*)owner.placementLocalPositionAddress;
        }

        public Vector3 localScale { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return owner.placementLocalScale; } [MethodImpl(MethodImplOptions.AggressiveInlining)] set { owner.placementLocalScale = value; } }
        public Quaternion rotation { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return owner.placementRotation; } [MethodImpl(MethodImplOptions.AggressiveInlining)] set { owner.placementRotation = value; } }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 TransformPoint(Vector3 point) { return owner.PlacementTransformPoint(point); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 InverseTransformPoint(Vector3 point) { return owner.PlacementInverseTransformPoint(point); }

        public Quaternion localRotation { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return owner.placementLocalRotation; } [MethodImpl(MethodImplOptions.AggressiveInlining)] set { owner.placementLocalRotation = value; } }
        // Local rotation as Euler angles in degrees.
        public Vector3 localEulerAngles { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return owner.placementLocalEulerAngles; } [MethodImpl(MethodImplOptions.AggressiveInlining)] set { owner.placementLocalEulerAngles = value; } }
        public Vector3 lossyScale { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return owner.placementLossyScale; } }

        // The descendant at a "/"-separated path of names (inactive ones included), or null.
        public PlacementNode Find(string path)
        {
            SceneObject found = owner.PlacementFind(path);
            return found == null ? null : found.placement;
        }

        // The parent's placement; null at the top of a scene.
        public PlacementNode parent
        {
            get
            {
                SceneObject up = owner.parent;
                return up == null ? null : up.placement;
            }
            set { SetParent(value); }
        }

        // Moves the object under `parent` (null: the top of its scene), last among its new siblings,
        // keeping its local placement (or its world placement when `keepWorldPosition`).
        public void SetParent(PlacementNode parent, bool keepWorldPosition = false)
        {
            owner.PlacementSetParent(parent == null ? null : parent.sceneObject, keepWorldPosition);
        }

        // Children in sibling order, inactive ones included.
        public int childCount { get { return owner.placementChildCount; } }
        public PlacementNode GetChild(int index) { return owner.PlacementGetChild(index).placement; }
        public int GetSiblingIndex() { return owner.placementSiblingIndex; }
        // Index -1 or past the end: last.
        public void SetSiblingIndex(int index) { owner.placementSiblingIndex = index; }
        public void SetAsFirstSibling() { owner.PlacementSetAsFirstSibling(); }
        public void SetAsLastSibling() { owner.PlacementSetAsLastSibling(); }
    }
}
