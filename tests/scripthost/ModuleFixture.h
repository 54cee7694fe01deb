#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "engine/EngineFixture.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"

namespace testing_support {

// An engine on a manual clock and a domain holding the named module, initialised as the launch does;
// collects the error and exception lines of the engine log.
struct ModuleFixture : testing::Test, EngineFixture {
  std::unique_ptr<dotnet::ScriptDomain> domain;
  std::vector<std::string> errors;

  explicit ModuleFixture(const std::string& module) : domain(DomainWith(module)) {
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    EXPECT_TRUE(status.ok()) << status.error();
    engine->log().Subscribe([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
    });
  }
};

}  // namespace testing_support
