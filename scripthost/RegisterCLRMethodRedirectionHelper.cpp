/*
 * Forwards registration to ComponentRedirections, which holds the actual list of redirected
 * component methods.
 */
#include "scripthost/RegisterCLRMethodRedirectionHelper.h"

#include "scripthost/ComponentRedirections.h"

namespace scripthost {

void RegisterCLRMethodRedirectionHelper::Register(dotnet::ScriptDomain& domain) {
  ComponentRedirections::Register(domain);
}

}  // namespace scripthost
