// An entry that moves the launch on from StartHotFix itself, without waiting a frame.
using Engine;
using Vesper;

namespace HotFix
{
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            Main shell = ComponentSingleton<Main>.Instance;
            shell.JumpToHall();
            shell.JumpToStartGame();
            Debug.Log("EagerEntry: jumped");
        }
    }
}
