// Every public member of the host API called with null and destroyed objects from a module in a real
// domain: each must refuse with a HostException (or take null where it means "none"), never crash the
// app nor leak another .NET exception from the glue. The module runs in a child process, so a crash is
// a failure that names the member it happened in.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/SpriteAtlas.h"
#include "launch/LaunchComponents.h"
#include "scripthost/ModuleOnCardTable.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kAudit = "HostAuditProbe.Audit";

// The audit in this (child) process: writes the probe's log to `logPath`; the exit code says whether it
// ran to the end.
int RunAudit(const std::string& logPath) {
  testing_support::ModuleOnCardTable table("HostAuditProbe", kAudit);
  table.AddTopUI();
  Vesper::RegisterLaunchComponents(table.engine->componentTypes());
  // The player's settings the calls write go beside the log.
  const std::filesystem::path folder = std::filesystem::path(logPath).parent_path();
  table.engine->app().persistentDataPath = folder;
  table.engine->app().temporaryCachePath = folder;
  auto& root = table.canvasObject.CreateChild("audit");
  // The asset kinds a module cannot make itself.
  auto text = std::make_shared<engine::RawBytesAsset>("rules", "Assets/rules.json", std::vector<std::uint8_t>{'{', '}'});
  auto scene = std::make_shared<engine::SceneAsset>("Table", "Assets/Table.scene.json", nlohmann::json::object());
  auto atlas = std::make_shared<engine::SpriteAtlas>("cards", "Assets/cards.atlas.json", "cards", nullptr);
  auto step = [&](const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ManagedError error;
    if (table.domain->Invoke(kAudit, method, nullptr, args, nullptr, &error)) return true;
    const std::string text = error.Text();
    std::FILE* log = std::fopen(logPath.c_str(), "a");
    if (log) std::fprintf(log, "end\tsetup\tthe audit's %s\tstopped: %s\tBAD\n", method, text.substr(0, text.find('\n')).c_str());
    if (log) std::fclose(log);
    return false;
  };
  bool ran = step("Begin", {table.Proxy(root), logPath}) &&
             step("Give", {table.Proxy(*text, "Engine.TextAsset")}) &&
             step("Give", {table.Proxy(*scene, "Engine.SceneAsset")}) &&
             step("Give", {table.Proxy(*atlas, "Engine.SpriteAtlas")}) && step("PassNulls");
  // What the null pass stored is used by the frames after it.
  table.Frames(2);
  ran = ran && step("DestroyObjects");
  table.Frame();
  ran = ran && step("PassDestroyed");
  table.Frames(2);
  return ran && step("End") ? 0 : 3;
}

struct AuditRun {
  std::vector<std::string> lines;
  std::string death;  // how the child ended when it did not end well
};

AuditRun RunInChild(const std::filesystem::path& logPath) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(RunAudit(logPath.string()));
  AuditRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.death = "hung (killed after 60 s)";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (run.death.empty() && WIFSIGNALED(status)) run.death = std::string("killed by ") + strsignal(WTERMSIG(status));
  if (run.death.empty() && WIFEXITED(status) && WEXITSTATUS(status) != 0)
    run.death = "exited with " + std::to_string(WEXITSTATUS(status));
  std::istringstream in(testing_support::TempFolder::Read(logPath));
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

TEST(HostApiAudit, NullAndDestroyedObjectsGiveAHostExceptionOrMeanNoneInEveryMember) {
  testing_support::TempFolder folder("host-audit");
  const AuditRun run = RunInChild(folder / "audit.log");
  std::map<std::string, int> outcomes;  // per pass and outcome kind (the text before the message)
  std::vector<std::string> bad;
  std::string started;  // the call begun and not ended
  for (const std::string& line : run.lines) {
    const std::vector<std::string> parts = Split(line);
    if (parts.size() == 2 && parts[0] == "begin") started = parts[1];
    if (parts.size() != 5 || parts[0] != "end") continue;
    started.clear();
    ++outcomes[parts[1] + ": " + parts[3].substr(0, parts[3].find(':'))];
    if (parts[4] != "ok") bad.push_back(parts[2] + "  ->  " + parts[3]);
  }
  if (!run.death.empty())
    bad.push_back((started.empty() ? std::string("outside the member calls") : started) + "  ->  the app " + run.death);
  std::ostringstream table;
  for (const auto& [outcome, count] : outcomes) table << "  " << count << "  " << outcome << "\n";
  table << bad.size() << " members with an outcome that is not allowed:\n";
  for (const std::string& row : bad) table << "  " << row << "\n";
  std::cout << "outcomes:\n" << table.str();
  EXPECT_TRUE(bad.empty()) << table.str();
}

}  // namespace
