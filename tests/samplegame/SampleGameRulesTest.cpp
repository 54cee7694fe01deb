// The sample game's rules (csharp/SampleModule/Game), run by their C# tests
// (csharp/SampleModule/Tests/RulesTests.cs) in a real script domain: each returns "" or what failed.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "scripthost/ScriptTestSupport.h"

namespace {

class SampleGameRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { domain = testing_support::DomainWith("SampleGameRules").release(); }
  static void TearDownTestSuite() {
    delete domain;
    domain = nullptr;
  }
  static std::string Run(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    if (!domain->Invoke("HotFix.Tests.RulesTests", method, nullptr, args, &result, &error)) return error.Text();
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "no result";
  }
  static dotnet::ScriptDomain* domain;
};

dotnet::ScriptDomain* SampleGameRulesTest::domain = nullptr;

TEST_F(SampleGameRulesTest, RulesHold) {
  for (const char* rule : {"AHandIsDealtAndAPlayOnTheWrongTargetIsRefused", "TheShieldTakesTheEnemysBlowFirst",
                           "OnlyPlaysPerTurnCardsAreTakenAndTheEnemyMovesBetweenTurns",
                           "TheFirstVersionLeavesDrainCardsOutAndTheSecondPlaysThem",
                           "TheSecondVersionsEnemyHitsHarderEveryTurn", "TheGameEndsWhenAFighterFallsAndTakesNoMorePlays",
                           "TheGmAddsOnlyKnownCardsUpToAFullHand"})
    EXPECT_EQ(Run(rule), "") << rule;
}

// The demo's input script plays the first game of a fresh data folder (seed 20261225) with content
// version 2, and the module's own tests the shipped version 1 the same way.
TEST_F(SampleGameRulesTest, TheDemosWayOfPlayingWinsWithBothShippedDecks) {
  const std::string source = VESPER_SOURCE_DIR;
  struct Case {
    std::string deck;
    int version, turns;
  } cases[] = {{source + "/csharp/SampleModule/Content/Assets/Game/Config/Deck.json", 1, 4},
               {source + "/csharp/SampleModule/ContentV2/Assets/Game/Config/Deck.json", 2, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(Run("TheDemoWinsWithTheShippedDeck", {c.deck, c.version, 20261225, c.turns}), "") << c.deck;
}

}  // namespace
