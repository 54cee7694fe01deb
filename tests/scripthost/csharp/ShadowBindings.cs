// A module that declares a class of the generated bindings' name: the host's own must still start.
namespace Vesper.Generated
{
    public static class CLRBindings
    {
        public static bool called;

        public static void Initialize(long domain) { called = true; }
    }
}

namespace ShadowProbe
{
    public static class Probe
    {
        public static bool ModuleBindingsCalled() { return Vesper.Generated.CLRBindings.called; }
    }
}
