/*
 * Holds the one published host pointer, which is not owned and starts out null.
 */
#include "scripthost/classbind/ModuleClassHost.h"

namespace scripthost {
namespace {
ModuleClassHost* current = nullptr;
}

ModuleClassHost* ModuleClassHost::Current() { return current; }
void ModuleClassHost::Publish(ModuleClassHost* host) { current = host; }

}  // namespace scripthost
