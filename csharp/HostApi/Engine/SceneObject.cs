using System;
using Vesper.Interop;

namespace Engine
{
    // A node of a scene with components, children and one placement node.
    public partial class SceneObject
    {
        PlacementNode placementNode;

        public SceneObject() : this("New Scene Object") { }

        // Where the object sits; one node object per scene object.
        public PlacementNode placement
        {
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

    // The placement of a scene object: position, rotation and scale, and the hierarchy below it.
    public sealed class PlacementNode
    {
        readonly SceneObject owner;

        internal PlacementNode(SceneObject owner) { this.owner = owner; }

        public SceneObject sceneObject { get { return owner; } }
        public Vector3 position { get { return owner.placementPosition; } set { owner.placementPosition = value; } }
        public Vector3 localPosition { get { return owner.placementLocalPosition; } set { owner.placementLocalPosition = value; } }
        public Vector3 localScale { get { return owner.placementLocalScale; } set { owner.placementLocalScale = value; } }
        public Quaternion rotation { get { return owner.placementRotation; } set { owner.placementRotation = value; } }
        public Vector3 TransformPoint(Vector3 point) { return owner.PlacementTransformPoint(point); }
        public Vector3 InverseTransformPoint(Vector3 point) { return owner.PlacementInverseTransformPoint(point); }

        // The descendant at a "/"-separated path of names, or null.
        public PlacementNode Find(string path)
        {
            SceneObject found = owner.PlacementFind(path);
            return found == null ? null : found.placement;
        }
    }
}
