#pragma once
#include "dotnet/adapters/CrossBindingAdaptor.h"

typedef struct _MonoMethod MonoMethod;

namespace dotnet {

// Lets host code (the routine runner) drive a module iterator: generic enumerator of object, plain
// enumerator and disposable. Members are looked up by name without parameters on first use, trying the
// explicit-implementation name when the plain one is absent, and remembered.
class IteratorAdapter : public CrossBindingAdaptor {
 public:
  class Adaptor : public dotnet::Adaptor {
   public:
    using dotnet::Adaptor::Adaptor;
    // Null when the module class has no such member.
    MonoObject* Current();
    // False when absent. Throws ManagedCallError (the module's exception, or a null-reference error
    // for a null result).
    bool MoveNext();
    void Reset();
    void Dispose();

   private:
    struct Member {
      const char* name;
      const char* fallback;
      MonoMethod* method = nullptr;
      bool resolved = false;
    };
    MonoMethod* Find(Member& member);

    Member current_{"get_Current", "System.Collections.IEnumerator.get_Current"};
    Member moveNext_{"MoveNext", nullptr};
    Member reset_{"Reset", nullptr};
    Member dispose_{"Dispose", "System.IDisposable.Dispose"};
  };

  std::vector<std::string> BaseTypes() const override;
  std::string AdaptorType() const override { return "IteratorAdapter.Adaptor"; }
  std::unique_ptr<dotnet::Adaptor> CreateCLRInstance(MonoObject* instance, const ModuleImages& module) const override;
};

}  // namespace dotnet
