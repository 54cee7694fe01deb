// An entry that uses host members: run in a domain without generated bindings, every host call takes
// the general by-name path.
using Engine;

namespace HotFix
{
    public class Program
    {
        public void StartHotFix(SceneObject main, string platform)
        {
            Debug.Log("entry ran on " + main.name + " for " + platform);
            SceneObject made = new SceneObject("made by the entry");
            made.placement.position = new Vector3(1, 2, 3);
            Debug.Log("position " + made.placement.position + ", active " + made.activeSelf);
        }
    }
}
