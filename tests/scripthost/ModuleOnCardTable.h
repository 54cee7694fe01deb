#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cardtable/CardTableFixture.h"
#include "dotnet/ScriptDomain.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/UIInputComponents.h"

namespace testing_support {

// The card-table fixture with a domain holding a probe module, initialised as the launch does, and the
// UI input components registered; `Call` invokes a static method of the probe's class `probeClass`,
// `CallOn` one of another of its classes.
struct ModuleOnCardTable : CardTableFixture {
  std::unique_ptr<dotnet::ScriptDomain> domain;
  std::string probeClass;

  ModuleOnCardTable(const std::string& module, std::string probe)
      : domain(DomainWith(module)), probeClass(std::move(probe)) {
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    EXPECT_TRUE(status.ok()) << status.error();
    Vesper::RegisterUIInputComponents(engine->componentTypes());
  }

  dotnet::ScriptValue Call(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    return CallOn(probeClass, method, std::move(args));
  }
  dotnet::ScriptValue CallOn(const std::string& type, const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    if (!domain->Invoke(type, method, nullptr, args, &result, &error))
      ADD_FAILURE() << type << "." << method << ": " << error.Text();
    return result;
  }
  dotnet::ScriptValue Proxy(engine::EngineObject& object, const char* managedClass = "Engine.SceneObject") {
    return dotnet::ManagedRef{domain->proxies().ProxyFor(&object, managedClass)};
  }
};

}  // namespace testing_support
