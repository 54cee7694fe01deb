using System;
using System.Collections;
using System.Runtime.CompilerServices;
using Vesper;
using Vesper.Interop;

namespace Engine
{
    // Behaviour attached to a scene object.
    public partial class Component
    {
        // The object the component is on: asked once, kept (it never changes), and given without a host
        // call while the component lives; a destroyed one raises a HostException as before.
        SceneObject owner;

        public SceneObject sceneObject
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                SceneObject known = owner;
                if (!ReferenceEquals(known, null) && HostObjects.IsAliveInPlace(this)) return known;
                return AskSceneObject();
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        SceneObject AskSceneObject()
        {
            return owner = checkedSceneObject;
        }

        // The object's placement node, kept beside it and given the same way.
        PlacementNode ownerPlacement;

        public PlacementNode placement
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                PlacementNode known = ownerPlacement;
                if (!ReferenceEquals(known, null) && HostObjects.IsAliveInPlace(this)) return known;
                return AskPlacement();
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        PlacementNode AskPlacement()
        {
            return ownerPlacement = sceneObject.placement;
        }

        public T GetComponent<T>() where T : class
        {
            return (T)HostComponents.Get(nativeId, typeof(T), HostComponents.GetOfClassOnComponent);
        }

        public T[] GetComponents<T>() where T : class
        {
            return (T[])HostComponents.Get(nativeId, typeof(T), HostComponents.GetAllOfClassOnComponent);
        }

        public Component GetComponent(string typeName)
        {
            return (Component)HostComponents.GetByName(nativeId, typeName, HostComponents.GetByNameOnComponent);
        }

        // Runs `routine` up to its first yield now, then resumes it once per frame (or after the
        // seconds of a yielded WaitForSeconds) until it ends or this component is destroyed.
        public void StartRoutine(IEnumerator routine)
        {
            if (routine == null) throw new HostException("The routine is null");
            int failed = 0;
            HostRoutines.Start(nativeId, routine, ref failed);
            if (failed != 0) throw HostError.Take();
        }

        public void StopAllRoutines()
        {
            int failed = 0;
            HostRoutines.StopAll(nativeId, ref failed);
            if (failed != 0) throw HostError.Take();
        }
    }

    // The base of module classes that live on scene objects as components. The engine calls these
    // methods when the class declares them (any access level): Awake(), OnEnable(), Start(), Update(),
    // LateUpdate(), OnGUI(), OnApplicationPause(bool), OnApplicationFocus(bool), OnDisable(), OnDestroy().
    public partial class ScriptComponent
    {
    }

    // Yielded from a routine: resumes it after this many seconds of scaled time.
    public sealed class WaitForSeconds
    {
        public readonly float seconds;
        public WaitForSeconds(float seconds) { this.seconds = seconds; }
    }
}
