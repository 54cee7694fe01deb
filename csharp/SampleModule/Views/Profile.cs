using System.Collections.Generic;
using Engine;

namespace HotFix.Views
{
    // The player's own data, kept in the engine's persistent settings store (saved under the data
    // folder): the name typed in the lobby, the record, and the reward cards won for the next games.
    public class Profile
    {
        const string NameKey = "game.playerName", WinsKey = "game.wins", LossesKey = "game.losses";
        const string GamesKey = "game.played", RewardsKey = "game.rewardCards";

        public string name;
        public int wins, losses, games;
        public readonly List<int> rewardCards = new List<int>();

        public static Profile Load()
        {
            Profile p = new Profile
            {
                name = PlayerSettings.GetString(NameKey, "玩家"),
                wins = PlayerSettings.GetInt(WinsKey, 0),
                losses = PlayerSettings.GetInt(LossesKey, 0),
                games = PlayerSettings.GetInt(GamesKey, 0),
            };
            foreach (string id in PlayerSettings.GetString(RewardsKey, "").Split(','))
            {
                int card;
                if (int.TryParse(id, out card)) p.rewardCards.Add(card);
            }
            return p;
        }

        public void Save()
        {
            PlayerSettings.SetString(NameKey, name);
            PlayerSettings.SetInt(WinsKey, wins);
            PlayerSettings.SetInt(LossesKey, losses);
            PlayerSettings.SetInt(GamesKey, games);
            PlayerSettings.SetString(RewardsKey, string.Join(",", rewardCards.ConvertAll(i => i.ToString()).ToArray()));
            if (!PlayerSettings.Save()) Debug.LogWarning("HotFix: the player's settings could not be saved");
        }
    }
}
