// Standard JSON to and from loose values. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace base {

// The deepest nesting of lists and maps that any of our readers accepts.
inline constexpr int kMaxNesting = 256;

// Gives null, bool, 64-bit integers, doubles, text, lists and maps. Throws FormatError.
Value ParseJson(std::string_view text);

// Bytes are written as Base64 text and records as null. With an `indent` above 0 every member
// stands on its own line.
std::string ToJson(const Value& value, int indent = 0);

// What ToJson() gives without an indent, added to the end of `out`; AppendJsonText() writes text as
// a string value would be.
void AppendJson(const Value& value, std::string& out);
void AppendJsonText(std::string_view text, std::string& out);

}  // namespace base
