// The backend's own JSON dialect, behind QuarnObject::FromJSONString and ToJSONString. Any thread.
//
// The reader skips comments, gives 32- and 64-bit integers and 32-bit floats, and keeps an unknown
// escape as it stands. Its lenient mode also takes NaN, hexadecimal integers, trailing commas and
// text after the value. Its errors are base::FormatError and quote the whole input, so they are not
// for the log when that may hold credentials.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/value.h"

namespace Tavro {

// NULL and NAN are macros of the C library, hence the underscores.
enum class JSONTokenType {
  UNKNOWN,
  COMMA,
  LEFT_BRACE,
  RIGHT_BRACE,
  LEFT_BRACKET,
  RIGHT_BRACKET,
  COLON,
  TRUE_,
  FALSE_,
  NULL_,
  STRING,
  NUMBER,
  NAN_,
};

struct JSONToken {
  JSONTokenType type = JSONTokenType::UNKNOWN;
  base::Value value;
};

class JSONTokenizer {
 public:
  // The text outlives the tokenizer.
  JSONTokenizer(std::string_view jsonString, bool strict);

  // An UNKNOWN token at the end of the input.
  JSONToken getNextToken();
  // Takes the next token only if it is this punctuation, which spares making one.
  bool Accept(char punctuation);
  [[noreturn]] void Fail(std::string_view message) const;

 private:
  char ch() const { return _rest.empty() ? '\0' : _rest.front(); }
  void nextChar() { _rest.remove_prefix(_rest.empty() ? 0 : 1); }
  // The whole character of which ch() is the first byte.
  std::string CurrentCharacter() const;

  void SkipIgnored();
  void SkipComment();
  JSONToken ReadPunctuation(JSONTokenType type);
  void ReadLiteral(std::string_view spelling, std::string_view name);
  std::string ReadString();
  void ReadEscape(std::string& text);
  char16_t ReadCodeUnit();
  base::Value ReadNumber();
  std::int32_t ReadHexInteger();
  void ReadDigits(std::string_view messageForNone);

  std::string_view _jsonString;
  // From the current character to the end of the input, which a U+0000 also is.
  std::string_view _rest;
  bool _strict;
};

class JSONDecoder {
 public:
  JSONDecoder(std::string_view text, bool strict);

  base::Value value;

 private:
  base::Value ParseValue(int depth);
  base::List ParseArray(int depth);
  base::Map ParseObject(int depth);
  bool OpensEmpty(char closer, std::string_view leadingCommaMessage);
  bool HasNextItem(char closer);
  [[noreturn]] void FailAt(const JSONToken& token, std::string_view message) const;

  JSONTokenizer _tokenizer;
  bool _strict;
  std::size_t _values = 0;
};

// Writes no white space and escapes only quotation marks, backslashes and U+0000. The key "params"
// is written as "param", and a record as null.
void AppendJSON(std::string& text, const base::Value& value);

}  // namespace Tavro
