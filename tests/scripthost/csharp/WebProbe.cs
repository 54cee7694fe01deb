using System;
using Engine;
using Vesper;

namespace WebProbe
{
    // The module's web requests: a GET with a header, a form POST, refusals; the completion callbacks
    // write what they saw.
    public static class Web
    {
        static string seen = "";

        public static string Seen() { return seen; }

        public static void Fetch(string url)
        {
            WebRequest request = WebRequest.Get(url).SetHeader("X-Table", "7").SetTimeout(3);
            request.Send(() => seen += "get " + request.responseCode + " " + request.text + " " +
                                       request.GetResponseHeader("X-Served") + " " + request.isDone + " " +
                                       request.downloadedBytes + "|");
        }

        public static void Submit(string url)
        {
            WebRequest request = WebRequest.Post(url).AddField("player", "青龙 1").AddField("score", "42");
            request.Send(() => seen += "post " + request.responseCode + " " + request.text + "|");
        }

        public static void FetchFailing(string url)
        {
            WebRequest request = WebRequest.Get(url);
            request.Send(() => seen += "failed " + request.responseCode + " " + request.error + " " +
                                       (request.text == "") + "|");
        }

        public static string TryHttp(string url)
        {
            try { WebRequest.Get(url); return "accepted"; }
            catch (HostException e) { return e.Message; }
        }

        public static string Refusals(string httpUrl)
        {
            string refused = "";
            Action<Action> expect = call =>
            {
                try { call(); refused += "accepted|"; }
                catch (HostException e) { refused += e.Message + "|"; }
            };
            expect(() => WebRequest.Get("ftp://example.invalid/x"));
            expect(() => WebRequest.Get(httpUrl).AddField("a", "b"));
            expect(() => WebRequest.Post(httpUrl).SetHeader("Bad\nName", "x"));
            WebRequest sent = WebRequest.Get(httpUrl).Send(null);
            expect(() => sent.Send(null));
            sent.Abort();
            refused += sent.error + " " + sent.isDone + "|";
            sent.Dispose();
            refused += (sent == null) + "|";
            return refused;
        }
    }
}
