#pragma once
#include <optional>
#include <string_view>

#include "scripthost/classbind/ModuleClassHost.h"

namespace scripthost {

// The authored text of a number field read as the member's declared number type, as that type's parse
// does: optional surrounding white space and sign, digits, and for the floating types a fraction and
// an exponent. Empty when the text is no such number or lies outside the type's range, or the kind is
// not a number type.
std::optional<BoundValue> ParseNumberField(std::string_view text, MemberType::Kind kind);

// True when the text is "true" in any letter case.
bool ParseBoolField(std::string_view text);

}  // namespace scripthost
