// A small game module: its classes are read by the mapper through the generic reads, called from module code.
using System;
using System.Collections.Generic;
using System.IO;
using Vesper.Binding;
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

    // A table's saved layout: every kind of member the mapper converts.
    public class TableLayout
    {
        public byte seats;
        public char mark;
        public ulong seed;
        public decimal stake;
        public float scale;
        public double tilt;
        public Rank minRank;
        public DateTime opened;
        public int[,] grid;
        public int[][] rows;
        public List<Card> deck;
        public Dictionary<int, string> seatNames;
        public BindableProperty<bool> ready;
        public BindableProperty<int> round;
        public BindableProperty<float> speed;
    }

    // Values that do not fit their members, read from module code: each read either succeeds or raises
    // JsonException naming a position, never another error.
    public static class MisfitProbe
    {
        static readonly string[] members = {
            "seats", "mark", "seed", "stake", "scale", "tilt", "minRank", "opened", "grid", "rows", "deck",
            "seatNames", "ready", "round", "speed" };

        static readonly string[] values = {
            "\"abc\"", "\"1e40\"", "1e40", "-1", "300", "99999999999999999999999", "1.5", "true", "\"yes\"",
            "\"\"", "[]", "[[]]", "[1, \"x\"]", "{}", "{\"1\": 2}", "{\"x\": \"y\"}", "null", "\"Hero\"",
            "\"Nobody\"", "\"2026-13-45\"", "[{\"id\": \"x\"}]" };

        // The named misfits must raise JsonException; every generated one must succeed or raise it.
        // Returns the offending cases, one a line; empty when all behaved.
        public static string Report()
        {
            var failures = new List<string>();
            Expect(failures, "\"abc\"", typeof(float));
            Expect(failures, "\"1e40\"", typeof(float));
            Expect(failures, "1e40", typeof(float));
            Expect(failures, "\"yes\"", typeof(BindableProperty<bool>));
            Expect(failures, "{\"grid\": []}", typeof(TableLayout));
            Expect(failures, "{\"seatNames\": {\"one\": \"a\"}}", typeof(TableLayout));
            foreach (string member in members)
                foreach (string value in values)
                {
                    string json = "{\n  \"" + member + "\": " + value + "\n}";
                    Exception e = Read(json, typeof(TableLayout));
                    if (e != null && !IsPlaced(e)) failures.Add(Describe(json, e));
                }
            return string.Join("\n", failures.ToArray());
        }

        static void Expect(List<string> failures, string json, Type type)
        {
            Exception e = Read(json, type);
            if (e == null) failures.Add(json + " as " + type.Name + ": read without error");
            else if (!IsPlaced(e)) failures.Add(Describe(json, e));
        }

        static Exception Read(string json, Type type)
        {
            try
            {
                JsonMapper.ToObject(json, type);
                return null;
            }
            catch (Exception e)
            {
                return e;
            }
        }

        static bool IsPlaced(Exception e)
        {
            var j = e as JsonException;
            return j != null && j.Line > 0 && j.Column > 0;
        }

        static string Describe(string json, Exception e)
        {
            return json.Replace("\n", " ") + ": " + e.GetType().Name + ": " + e.Message;
        }
    }
}
