// A small game module: its classes are read by the mapper through the generic reads, called from module code.
using System.Collections.Generic;
using System.IO;
using Vesper.Json;

namespace HotFix
{
    public enum Rank { Recruit, Veteran, Hero }

    public class Card
    {
        public int id;
        public string name;
    }

    public class Player
    {
        public string name;
        public int level;
        public long gold;
        public float speed;
        public bool online;
        public Rank rank;
        public List<Card> hand;
        public int[] scores;
        public Dictionary<string, int> stats;
        public Card favourite;
        public string Title { get; set; }
    }

    public class Pace
    {
        public float speed;
    }

    public static class JsonProbe
    {
        public static string PaceJson(float speed) { return JsonMapper.ToJson(new Pace { speed = speed }); }

        public static Player FromString(string json) { return JsonMapper.ToObject<Player>(json); }
        public static Player FromJsonReader(string json) { return JsonMapper.ToObject<Player>(new JsonReader(json)); }
        public static Player FromTextReader(string json) { return JsonMapper.ToObject<Player>(new StringReader(json)); }
    }
}
