// The module's own version: the build compiles version 1 (shipped in the app package); the content
// server's version 2 is the same source compiled with -define:MODULE_V2 (scripts/module.sh --v2).
namespace HotFix
{
    public static class ModuleVersion
    {
#if MODULE_V2
        public const int Number = 2;
#else
        public const int Number = 1;
#endif
    }
}
