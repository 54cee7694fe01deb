using System;
using System.Collections.Generic;
using Engine;

namespace EngineApiProbe
{
    // Module code reading the frame's input, the screen, time and the app, drawing random numbers and
    // keeping the player's settings, through the host API.
    public static class AppState
    {
        static string At(Vector2 p) { return p.x + "," + p.y; }

        public static string Pointer()
        {
            return At(Input.mousePosition) + " held " + Input.GetMouseButton(0) + " down " + Input.GetMouseButtonDown(0) +
                   " up " + Input.GetMouseButtonUp(0);
        }

        public static string Touches()
        {
            var parts = new List<string>();
            for (int i = 0; i < Input.touchCount; ++i)
            {
                Touch t = Input.GetTouch(i);
                parts.Add(t.fingerId + " " + t.phase + " " + At(t.position) + " by " + At(t.deltaPosition));
            }
            try { Input.GetTouch(Input.touchCount); }
            catch (Vesper.HostException e) { parts.Add(e.Message); }
            return string.Join("|", parts.ToArray());
        }

        public static string Keys()
        {
            return Input.GetKeyDown(KeyCode.Space) + " " + Input.GetKey(KeyCode.Space) + " " + Input.GetKeyUp(KeyCode.Escape) +
                   " '" + Input.inputString + "'";
        }

        public static string ScreenAndApp()
        {
            Rect safe = Screen.safeArea;
            App.targetFrameRate = 30;
            return Screen.width + "x" + Screen.height + " safe " + safe.width + "x" + safe.height + " | " + App.version + " " +
                   App.platform + " " + App.targetFrameRate;
        }

        public static string Times()
        {
            return Time.frameCount + " " + Time.time + " " + Time.deltaTime + " " + Time.unscaledTime + " " + Time.timeScale;
        }

        public static void SlowDown() { Time.timeScale = 0.5f; }

        public static string Dice(int seed)
        {
            RandomNumbers.InitState(seed);
            var parts = new List<string>();
            for (int i = 0; i < 5; ++i) parts.Add(RandomNumbers.Range(1, 7).ToString());
            float v = RandomNumbers.value;
            parts.Add((v >= 0 && v <= 1).ToString());
            return string.Join(",", parts.ToArray());
        }

        public static string KeepSettings()
        {
            PlayerSettings.SetInt("volume", 7);
            PlayerSettings.SetFloat("speed", 1.5f);
            PlayerSettings.SetString("server", "华东一区");
            PlayerSettings.SetString("gone", "x");
            PlayerSettings.DeleteKey("gone");
            return PlayerSettings.Save() + " " + PlayerSettings.HasKey("gone");
        }

        public static string ReadSettings()
        {
            return PlayerSettings.GetInt("volume", -1) + " " + PlayerSettings.GetFloat("speed", -1) + " " +
                   PlayerSettings.GetString("server", "none") + " " + PlayerSettings.GetInt("server", -1) + " " +
                   PlayerSettings.GetString("missing", "default");
        }

        public static void Quit() { App.Quit(); }

        public static string MoreTime()
        {
            return Time.unscaledDeltaTime + " " + (Time.realtimeSinceStartup >= Time.unscaledTime);
        }

        public static string Device()
        {
            Screen.sleepTimeout = -1;
            return Input.mousePresent + " " + Input.mouseScrollDelta + " " + Screen.sleepTimeout + " " + App.isMobilePlatform + " " +
                   App.persistentDataPath.EndsWith("persistent") + " " + App.temporaryCachePath.EndsWith("cache");
        }

        public static string MoreDice()
        {
            RandomNumbers.InitState(9);
            float f = RandomNumbers.Range(2.0f, 3.0f);
            return RandomNumbers.seed + " " + (f >= 2 && f < 3);
        }

        public static string ForgetSettings()
        {
            PlayerSettings.SetInt("a", 1);
            PlayerSettings.DeleteAll();
            return PlayerSettings.HasKey("a") + " " + PlayerSettings.HasKey("volume");
        }

    }
}
