using System.Runtime.CompilerServices;
using Vesper.Interop;

namespace Engine
{
    // The frame's readings come from the engine's own block, read in place: no host call per reading.
    public static unsafe partial class Time
    {
        public static float time
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                FrameTimes.Values* v = FrameTimes.Current();
                return v != null ? (float)v->time : checkedTime;
            }
        }

        public static float deltaTime
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                FrameTimes.Values* v = FrameTimes.Current();
                return v != null ? v->deltaTime : checkedDeltaTime;
            }
        }

        public static long frameCount
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                FrameTimes.Values* v = FrameTimes.Current();
                return v != null ? v->frameCount : checkedFrameCount;
            }
        }

        public static float unscaledTime
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                FrameTimes.Values* v = FrameTimes.Current();
                return v != null ? (float)v->unscaledTime : checkedUnscaledTime;
            }
        }

        public static float unscaledDeltaTime
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                FrameTimes.Values* v = FrameTimes.Current();
                return v != null ? v->unscaledDeltaTime : checkedUnscaledDeltaTime;
            }
        }
    }
}
