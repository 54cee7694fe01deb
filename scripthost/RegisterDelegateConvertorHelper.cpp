#include "scripthost/RegisterDelegateConvertorHelper.h"

#include "dotnet/ScriptDomain.h"

namespace scripthost {

// The delegate convertors by concrete delegate type (none yet).
void RegisterDelegateConvertorHelper::Register(dotnet::ScriptDomain& domain) {}

}  // namespace scripthost
