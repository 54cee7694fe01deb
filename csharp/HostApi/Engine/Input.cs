namespace Engine
{
    // One finger on the screen during a frame.
    public struct Touch
    {
        public int fingerId;
        public Vector2 position;
        // Movement since the previous frame.
        public Vector2 deltaPosition;
        public TouchPhase phase;
    }

    public static partial class Input
    {
        // The touch at `index` (0 to touchCount - 1) of this frame; a HostException when out of range.
        public static Touch GetTouch(int index)
        {
            return new Touch
            {
                fingerId = TouchFingerId(index),
                position = TouchPosition(index),
                deltaPosition = TouchDeltaPosition(index),
                phase = TouchPhaseAt(index)
            };
        }
    }
}
