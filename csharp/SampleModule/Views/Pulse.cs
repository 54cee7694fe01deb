using System;
using Engine;

namespace HotFix.Views
{
    // A gentle pulse of its object's size, attached by a class binder in the table template (ClassBind
    // with the authored `speed` and `depth`); the table switches it on while it waits for the player.
    public class Pulse : ScriptComponent
    {
        public float speed = 1.5f;  // pulses a second
        public float depth = 0.08f; // share of the size

        void Update()
        {
            float scale = 1f + depth * (float)Math.Sin(Time.time * speed * 2 * Math.PI);
            sceneObject.placement.localScale = new Vector3(scale, scale, 1);
        }

        void OnDisable()
        {
            sceneObject.placement.localScale = new Vector3(1, 1, 1);
        }
    }
}
