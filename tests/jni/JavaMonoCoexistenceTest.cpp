// The .NET runtime and the JVM in one process, as on a phone. Both turn null dereferences into
// exceptions through fault signals. The order that works: the .NET runtime first, then the JVM
// (created lazily by the bridge, with -Xrs), whose handler takes the faults and hands on those that are
// not its own. This binary holds this one case, because the order matters and a JVM is made once.
#include <gtest/gtest.h>
#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/object.h>

#include "jni/JavaClass.h"
#include "jni/JavaRuntime.h"

namespace {

// Enough faults in each runtime to show that each keeps catching its own while the other's handler
// sits in the chain; a handler that breaks the chain fails on the first.
constexpr std::int32_t kRounds = 20000;

class DotNetNullChecks {
 public:
  DotNetNullChecks() {
    mono_config_parse(nullptr);
    domain_ = mono_jit_init_version("vesper-coexistence", "v4.0.30319");
    MonoAssembly* assembly = mono_domain_assembly_open(domain_, VESPER_NULL_CHECKS_ASSEMBLY);
    MonoClass* type =
        assembly ? mono_class_from_name(mono_assembly_get_image(assembly), "Vesper.Tests", "NullChecks") : nullptr;
    loop_ = type ? mono_class_get_method_from_name(type, "CatchNullReferences", 1) : nullptr;
    overflow_ = type ? mono_class_get_method_from_name(type, "CatchStackOverflow", 0) : nullptr;
  }

  // One runtime per process, shared by the cases.
  static const DotNetNullChecks& Instance() {
    static const DotNetNullChecks instance;
    return instance;
  }

  std::string CatchStackOverflow() const {
    MonoObject* escaped = nullptr;
    MonoObject* result = mono_runtime_invoke(overflow_, nullptr, nullptr, &escaped);
    if (escaped != nullptr || result == nullptr) return "escaped";
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    std::string copy = text;
    mono_free(text);
    return copy;
  }

  bool Loaded() const { return loop_ != nullptr; }

  std::int32_t CatchNullReferences(std::int32_t rounds) const {
    void* args[] = {&rounds};
    MonoObject* escaped = nullptr;
    MonoObject* caught = mono_runtime_invoke(loop_, nullptr, args, &escaped);
    if (escaped != nullptr || caught == nullptr) return -1;
    return *static_cast<std::int32_t*>(mono_object_unbox(caught));
  }

 private:
  MonoDomain* domain_ = nullptr;
  MonoMethod* loop_ = nullptr;
  MonoMethod* overflow_ = nullptr;
};

std::int32_t JavaCatchNullPointers(std::int32_t rounds) {
  return javabridge::JavaClass::Find("com.Larkspur.Fenwick.NullChecks")
      .CallStatic<std::int32_t>("catchNullPointers", rounds);
}

TEST(JavaMonoCoexistence, BothRuntimesCatchNullDereferencesBeforeAndAfterEachOther) {
  const DotNetNullChecks& dotnet = DotNetNullChecks::Instance();
  ASSERT_TRUE(dotnet.Loaded());
  if (javabridge::JavaRuntime::IsRunning()) GTEST_SKIP() << "needs a process whose JVM has not started yet";

  EXPECT_EQ(dotnet.CatchNullReferences(kRounds), kRounds);
  EXPECT_EQ(JavaCatchNullPointers(kRounds), kRounds);  // the bridge creates the JVM here
  ASSERT_TRUE(javabridge::JavaRuntime::IsRunning());
  EXPECT_EQ(dotnet.CatchNullReferences(kRounds), kRounds);
  EXPECT_EQ(JavaCatchNullPointers(kRounds), kRounds);
  EXPECT_EQ(dotnet.CatchNullReferences(kRounds), kRounds);
}

// A managed recursion without end stays the .NET runtime's exception with the JVM in the process: the
// JVM's fault handler must run on the thread's alternate signal stack and hand the fault on.
TEST(JavaMonoCoexistence, ManagedStackOverflowIsCaughtWithTheJvmRunning) {
  const DotNetNullChecks& dotnet = DotNetNullChecks::Instance();
  ASSERT_TRUE(dotnet.Loaded());
  EXPECT_EQ(JavaCatchNullPointers(10), 10);  // the JVM runs from here on
  EXPECT_EQ(dotnet.CatchStackOverflow(), "caught StackOverflowException");
  EXPECT_EQ(dotnet.CatchNullReferences(100), 100);
  EXPECT_EQ(JavaCatchNullPointers(10), 10);
}

}  // namespace
