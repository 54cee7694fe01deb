#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "engine/EngineFixture.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"
#include "support/LogCapture.h"

namespace testing_support {

// An engine on a manual clock and a domain holding the named module, initialised as the launch does;
// captures the engine log.
struct ModuleFixture : testing::Test, EngineFixture {
  std::unique_ptr<dotnet::ScriptDomain> domain;
  LogCapture log;

  explicit ModuleFixture(const std::string& module) : domain(DomainWith(module)) {
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    EXPECT_TRUE(status.ok()) << status.error();
    log.Attach(*engine);
  }
  // The messages of the errors and exceptions logged since the domain was initialised, in order.
  std::vector<std::string> errors() const { return log.Errors(); }
};

}  // namespace testing_support
