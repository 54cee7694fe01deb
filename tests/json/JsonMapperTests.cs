// Runs the JSON mapper's cases; prints each failure and exits non-zero when any failed.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using HotFix;
using Vesper.Binding;
using Vesper.Json;

static class JsonMapperTests
{
    class FloatHolder { public float speed; }
    class IntHolder { public int hp = 0; }
    class BindableHolder { public BindableProperty<int> hp = new BindableProperty<int>(); }
    class Node { public Node next; }

    static void Check(bool condition, string what)
    {
        if (!condition) throw new Exception(what);
    }

    static void Equal<T>(T expected, T actual, string what)
    {
        if (!EqualityComparer<T>.Default.Equals(expected, actual))
            throw new Exception(what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    static TException Throws<TException>(Action action, string what) where TException : Exception
    {
        try
        {
            action();
        }
        catch (TException e)
        {
            return e;
        }
        catch (Exception e)
        {
            throw new Exception(what + ": expected " + typeof(TException).Name + " but got " + e.GetType().Name + ": " + e.Message);
        }
        throw new Exception(what + ": expected " + typeof(TException).Name + " but nothing was thrown");
    }

    static void FloatTravelsAsAString()
    {
        string json = JsonMapper.ToJson(new FloatHolder { speed = 2.5f });
        Equal("{\"speed\":\"2.5\"}", json, "written form");
        Equal(2.5f, JsonMapper.ToObject<FloatHolder>(json).speed, "read back");
    }

    static void BareNumberUsesTheMappersOwnConversion()
    {
        Equal(2.5f, JsonMapper.ToObject<FloatHolder>("{\"speed\": 2.5}").speed, "fraction");
        Equal(3f, JsonMapper.ToObject<FloatHolder>("{\"speed\": 3}").speed, "whole number");
        // A string goes through the importer, whose parse error reaches the caller inside the mapper's error.
        var e = Throws<JsonException>(() => JsonMapper.ToObject<FloatHolder>("{\"speed\": \"fast\"}"), "importer parse");
        Check(e.InnerException is FormatException, "the parse error inside: " + e.InnerException);
        Equal("1:11", e.Line + ":" + e.Column, "position of the value");
    }

    static void BindablePropertyRoundTrip()
    {
        var holder = new BindableHolder();
        holder.hp.Value = 7;
        string json = JsonMapper.ToJson(holder);
        Equal("{\"hp\":\"7\"}", json, "written form");
        var back = JsonMapper.ToObject<BindableHolder>(json);
        Check(!ReferenceEquals(back.hp, holder.hp), "a new property");
        Equal(7, back.hp.Value, "value read back");
        Equal("{\"value\":\"x\"}",
              JsonMapper.ToJson(new Dictionary<string, object> { { "value", new BindableProperty<object>("x") } }),
              "property of object");
    }

    const string PlayerJson = @"{
        ""name"": ""Ada"", ""level"": 12, ""gold"": 5000000000, ""speed"": ""1.25"", ""online"": true,
        ""rank"": 2, ""hand"": [{""id"": 1, ""name"": ""Ace""}, {""id"": 2, ""name"": ""King""}],
        ""scores"": [3, 1, 4], ""stats"": {""wins"": 9}, ""favourite"": null, ""Title"": ""Captain"",
        ""unknown"": {""deep"": [1, {""x"": 2}]}
    }";

    static void GenericReadsFillAModuleClass()
    {
        var reads = new Dictionary<string, Func<string, Player>>
        {
            { "string", JsonProbe.FromString },
            { "JSON reader", JsonProbe.FromJsonReader },
            { "text reader", JsonProbe.FromTextReader },
        };
        foreach (var read in reads)
        {
            Player p = read.Value(PlayerJson);
            string form = read.Key + ": ";
            Equal(typeof(Player), p.GetType(), form + "type");
            Equal("Ada", p.name, form + "name");
            Equal(12, p.level, form + "level");
            Equal(5000000000L, p.gold, form + "gold");
            Equal(1.25f, p.speed, form + "speed");
            Equal(true, p.online, form + "online");
            Equal(Rank.Hero, p.rank, form + "rank");
            Equal(2, p.hand.Count, form + "hand");
            Equal("King", p.hand[1].name, form + "card name");
            Equal("3,1,4", string.Join(",", p.scores), form + "scores");
            Equal(9, p.stats["wins"], form + "stats");
            Equal(null, p.favourite, form + "favourite");
            Equal("Captain", p.Title, form + "property");
        }
    }

    static void WrittenModuleObjectReadsBack()
    {
        var p = JsonProbe.FromString(PlayerJson);
        var back = JsonProbe.FromString(JsonMapper.ToJson(p));
        Equal(JsonMapper.ToJson(p), JsonMapper.ToJson(back), "same JSON after a round trip");
    }

    static void StringsEscapeAndReadBack()
    {
        string text = "say \"hi\"\\ a/b\n\t\u0001 \u00e9\ud83c\udfb4";
        string json = JsonMapper.ToJson(new[] { text });
        Equal("[\"say \\\"hi\\\"\\\\ a/b\\n\\t\\u0001 \u00e9\ud83c\udfb4\"]", json, "written form");
        Equal(text, JsonMapper.ToObject<string[]>(json)[0], "read back");
        Equal("\u00e9/", JsonMapper.ToObject<string>("\"\\u00E9\\/\""), "escapes read");
    }

    static void MalformedJsonNamesThePosition()
    {
        // Text that is not JSON, read as anything; then JSON whose values do not fit the fields.
        var cases = new[]
        {
            new { json = "{\"a\": 1,, }", type = typeof(object), line = 1, column = 9 },
            new { json = "{\n  \"a\": tru\n}", type = typeof(object), line = 2, column = 11 },
            new { json = "[1, 2", type = typeof(object), line = 1, column = 6 },
            new { json = "{\"a\" 1}", type = typeof(object), line = 1, column = 6 },
            new { json = "\"open", type = typeof(object), line = 1, column = 6 },
            new { json = "[1] x", type = typeof(object), line = 1, column = 5 },
            new { json = "[01]", type = typeof(object), line = 1, column = 3 },
            new { json = "", type = typeof(object), line = 1, column = 1 },
            new { json = "[\"\\q\"]", type = typeof(object), line = 1, column = 5 },
            new { json = "{\"hp\": \"x\"}", type = typeof(IntHolder), line = 1, column = 8 },
            new { json = "{\"hp\": 1.5}", type = typeof(IntHolder), line = 1, column = 8 },
            new { json = "{\"hp\": 99999999999}", type = typeof(IntHolder), line = 1, column = 8 },
            new { json = "[1]", type = typeof(IntHolder), line = 1, column = 1 },
        };
        foreach (var c in cases)
        {
            var e = Throws<JsonException>(() => JsonMapper.ToObject(c.json, c.type), "'" + c.json + "'");
            Equal(c.line + ":" + c.column, e.Line + ":" + e.Column, "'" + c.json + "' position (" + e.Message + ")");
            Check(e.Message.Contains("line " + c.line + ", column " + c.column), "message names the position: " + e.Message);
        }
    }

    static void DeepNestingIsRefusedNotACrash()
    {
        string deep = new string('[', 100000) + new string(']', 100000);
        Throws<JsonException>(() => JsonMapper.ToObject<object>(deep), "deep text");
        var head = new Node();
        head.next = head;
        Throws<JsonException>(() => JsonMapper.ToJson(head), "reference cycle");
    }

    static void RegistrationsReplaceTheirEntries()
    {
        int exporters = JsonMapper.ExporterCount, importers = JsonMapper.ImporterCount;
        JsonRegistrations.Register();
        Equal(exporters, JsonMapper.ExporterCount, "exporters after a second registration");
        Equal(importers, JsonMapper.ImporterCount, "importers after a second registration");
        Equal(JsonRegistrations.Types.Length, exporters, "one exporter per type");
        Equal(JsonRegistrations.Types.Length, importers, "one importer per type");
    }

    static void MisfitsRaiseJsonException()
    {
        string report = MisfitProbe.Report();
        Check(report == "", "misfits not raised as JsonException:\n" + report);
    }

    static int Main()
    {
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        JsonRegistrations.Register();
        var cases = new Dictionary<string, Action>
        {
            { "FloatTravelsAsAString", FloatTravelsAsAString },
            { "BareNumberUsesTheMappersOwnConversion", BareNumberUsesTheMappersOwnConversion },
            { "BindablePropertyRoundTrip", BindablePropertyRoundTrip },
            { "GenericReadsFillAModuleClass", GenericReadsFillAModuleClass },
            { "WrittenModuleObjectReadsBack", WrittenModuleObjectReadsBack },
            { "StringsEscapeAndReadBack", StringsEscapeAndReadBack },
            { "MalformedJsonNamesThePosition", MalformedJsonNamesThePosition },
            { "DeepNestingIsRefusedNotACrash", DeepNestingIsRefusedNotACrash },
            { "RegistrationsReplaceTheirEntries", RegistrationsReplaceTheirEntries },
            { "MisfitsRaiseJsonException", MisfitsRaiseJsonException },
        };
        int failed = 0;
        foreach (var c in cases)
        {
            try
            {
                c.Value();
                Console.WriteLine("[ OK ] " + c.Key);
            }
            catch (Exception e)
            {
                ++failed;
                Console.WriteLine("[FAIL] " + c.Key + ": " + e.Message);
            }
        }
        Console.WriteLine(failed == 0 ? "all passed" : failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
