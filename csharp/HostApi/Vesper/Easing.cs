namespace Vesper
{
    public static partial class Easing
    {
        // A new function for the curve named by `type`; a value outside the enumeration gives the linear curve.
        public static EasingFunction Get(VesperEase type)
        {
            return t => Evaluate(type, t);
        }
    }
}
