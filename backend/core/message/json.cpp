#include "backend/core/message/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/core.h>

#include "backend/core/message/message_limits.h"
#include "base/convert.h"
#include "base/json.h"
#include "base/text.h"

namespace Tavro {
namespace {

using base::Value;
using enum JSONTokenType;

// Spares nearly every map and list of a message the first steps of its growth.
constexpr std::size_t kUsualCount = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Whether a number that no float can hold is too small for one, not too large.
bool IsBelowOne(std::string_view number) {
  const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
  const auto point = static_cast<std::int64_t>(std::min(number.find('.'), exponentAt));
  const auto firstDigit = static_cast<std::int64_t>(number.find_first_of("123456789"));
  if (exponentAt == number.size()) return firstDigit > point;
  const std::string_view exponentText = number.substr(exponentAt + 1);
  const std::optional<int> exponent = base::ParseInteger(exponentText);
  return exponent ? point - firstDigit + *exponent <= 0 : exponentText.starts_with('-');
}

Value NumberValue(std::string_view number, bool whole) {
  const char* last = number.data() + number.size();
  std::int64_t integer = 0;
  if (whole && std::from_chars(number.data(), last, integer).ec == std::errc{}) {
    if (std::in_range<std::int32_t>(integer)) return static_cast<std::int32_t>(integer);
    return integer;
  }
  float real = 0;
  if (std::from_chars(number.data(), last, real).ec != std::errc{}) {
    if (!IsBelowOne(number))
      throw base::FormatError("A JSON number is beyond the range of a float");
    // Too small for a float is zero, of the number's sign.
    real = number.starts_with('-') ? -0.0F : 0.0F;
  }
  return real;
}

// A U+0000 is escaped, since the reader takes a raw one for the end of the text.
void AppendQuoted(std::string& text, std::string_view content) {
  text += '"';
  for (const char c : content) {
    if (c == '\0') {
      text += "\\u0000";
      continue;
    }
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  text += '"';
}

template <class Range, class AppendItem>
void AppendItems(std::string& text, char opener, const Range& items, char closer,
                 const AppendItem& appendItem) {
  text += opener;
  const char* separator = "";
  for (const auto& item : items) {
    text += std::exchange(separator, ",");
    appendItem(item);
  }
  text += closer;
}

}  // namespace

JSONTokenizer::JSONTokenizer(std::string_view jsonString, bool strict)
    : _jsonString(jsonString),
      _rest(jsonString.substr(0, jsonString.find('\0'))),
      _strict(strict) {}

void JSONTokenizer::Fail(std::string_view message) const {
  const std::string_view before = _jsonString.substr(0, _rest.data() - _jsonString.data());
  const std::size_t loc = base::Utf16Length(before) + (before.size() < _jsonString.size() ? 1 : 0);
  throw base::FormatError(fmt::format(
      "QuarnObjectJSONParserError : {0} at position: {1} near \"{2}\"", message, loc, _jsonString));
}

std::string JSONTokenizer::CurrentCharacter() const {
  std::string character;
  std::string_view rest = _rest;
  if (!rest.empty()) base::AppendCodePoint(character, base::TakeCodePoint(rest));
  return character;
}

JSONToken JSONTokenizer::getNextToken() {
  SkipIgnored();
  switch (ch()) {
    case '\0':
      return {};
    case '"':
      return {STRING, ReadString()};
    case ',':
      return ReadPunctuation(COMMA);
    case ':':
      return ReadPunctuation(COLON);
    case '[':
      return ReadPunctuation(LEFT_BRACKET);
    case ']':
      return ReadPunctuation(RIGHT_BRACKET);
    case '{':
      return ReadPunctuation(LEFT_BRACE);
    case '}':
      return ReadPunctuation(RIGHT_BRACE);
    case 't':
      ReadLiteral("true", "true");
      return {TRUE_, true};
    case 'f':
      ReadLiteral("false", "false");
      return {FALSE_, false};
    case 'n':
      ReadLiteral("null", "null");
      return {NULL_};
    case 'N':
      ReadLiteral(_rest.starts_with("NAN") ? "NAN" : "NaN", "nan");
      return {NAN_, std::numeric_limits<float>::quiet_NaN()};
    default:
      if (ch() != '-' && !IsDigit(ch())) Fail("Unexpected " + CurrentCharacter() + " encountered");
      return {NUMBER, ReadNumber()};
  }
}

bool JSONTokenizer::Accept(char punctuation) {
  SkipIgnored();
  if (ch() != punctuation) return false;
  nextChar();
  return true;
}

void JSONTokenizer::SkipIgnored() {
  while (true) {
    while (IsSpace(ch())) nextChar();
    if (ch() != '/') return;
    SkipComment();
  }
}

void JSONTokenizer::SkipComment() {
  nextChar();
  const char kind = ch();
  if (kind != '/' && kind != '*') {
    Fail("Unexpected \"" + CurrentCharacter() + "\" encountered (expecting '/' or '*' )");
  }
  nextChar();
  const std::string_view closer = kind == '*' ? "*/" : "\n";
  const std::size_t end = _rest.find(closer);
  const bool closed = end != std::string_view::npos;
  _rest.remove_prefix(closed ? end + closer.size() : _rest.size());
  if (!closed && kind == '*') Fail("Multi-line comment not closed");
}

JSONToken JSONTokenizer::ReadPunctuation(JSONTokenType type) {
  const auto character = static_cast<char16_t>(ch());
  nextChar();
  return {type, character};
}

void JSONTokenizer::ReadLiteral(std::string_view spelling, std::string_view name) {
  if (_rest.starts_with(spelling)) return _rest.remove_prefix(spelling.size());
  std::string found = CurrentCharacter();
  for (std::size_t i = 1; i < spelling.size() && !_rest.empty(); ++i) {
    base::TakeCodePoint(_rest);
    found += CurrentCharacter();
  }
  Fail(fmt::format("Expecting '{0}' but found {1}", name, found));
}

std::string JSONTokenizer::ReadString() {
  std::string text;
  nextChar();
  while (true) {
    std::size_t plain = 0;
    while (plain < _rest.size() && _rest[plain] != '"' && _rest[plain] != '\\') ++plain;
    base::AppendValidUtf8(text, _rest.substr(0, plain));
    _rest.remove_prefix(plain);
    if (_rest.empty()) Fail("Unterminated string literal");
    const bool closes = ch() == '"';
    nextChar();
    if (closes) return text;
    ReadEscape(text);
  }
}

void JSONTokenizer::ReadEscape(std::string& text) {
  constexpr std::string_view kEscapes = "\"\\/nrt";
  constexpr std::string_view kMeanings = "\"\\/\n\r\t";
  if (const std::size_t known = kEscapes.find(ch()); known != std::string_view::npos) {
    text += kMeanings[known];
    nextChar();
  } else if (ch() == 'u') {
    // A run of escapes is read as one, since a surrogate pair takes two.
    std::u16string units(1, ReadCodeUnit());
    while (_rest.starts_with("\\u")) {
      nextChar();
      units += ReadCodeUnit();
    }
    text += base::ToUtf8(units);
  } else {
    text += '\\';
  }
}

char16_t JSONTokenizer::ReadCodeUnit() {
  int unit = 0;
  for (int i = 0; i < 4; ++i) {
    nextChar();
    if (HexValue(ch()) < 0) Fail(" Excepted a hex digit, but found: " + CurrentCharacter());
    unit = unit * 16 + HexValue(ch());
  }
  nextChar();
  return static_cast<char16_t>(unit);
}

Value JSONTokenizer::ReadNumber() {
  const char* start = _rest.data();
  const bool negative = ch() == '-';
  if (negative) nextChar();

  std::string hexAsDecimal;
  if (ch() == '0') {
    nextChar();
    if (IsDigit(ch())) Fail("A digit cannot immediately follow 0");
    if (!_strict && ch() == 'x') {
      hexAsDecimal = std::to_string(ReadHexInteger());
      if (negative) throw base::FormatError("A hexadecimal JSON number has a sign");
      start = _rest.data();
    }
  } else {
    ReadDigits("Expecting a digit");
  }

  const char* wholeEnd = _rest.data();
  if (ch() == '.') {
    nextChar();
    ReadDigits("Expecting a digit");
  }
  if (ch() == 'e' || ch() == 'E') {
    nextChar();
    if (ch() == '+' || ch() == '-') nextChar();
    ReadDigits("Scientific notation number needs exponent value");
  }

  const std::string_view number(start, _rest.data());
  const bool whole = wholeEnd == _rest.data();
  return NumberValue(hexAsDecimal.empty() ? number : hexAsDecimal.append(number), whole);
}

std::int32_t JSONTokenizer::ReadHexInteger() {
  nextChar();
  if (HexValue(ch()) < 0) Fail("Number in hex format require at least one hex digit after \"0x\"");
  std::uint32_t bits = 0;
  for (int digits = 1; HexValue(ch()) >= 0; ++digits, nextChar()) {
    if (digits > 8) throw base::FormatError("A hexadecimal JSON number has over eight digits");
    bits = bits * 16 + HexValue(ch());
  }
  return static_cast<std::int32_t>(bits);
}

void JSONTokenizer::ReadDigits(std::string_view messageForNone) {
  if (!IsDigit(ch())) Fail(messageForNone);
  while (IsDigit(ch())) nextChar();
}

JSONDecoder::JSONDecoder(std::string_view text, bool strict)
    : _tokenizer(text, strict), _strict(strict) {
  value = ParseValue(0);
  if (strict && _tokenizer.getNextToken().type != UNKNOWN) {
    _tokenizer.Fail("Unexpected characters left in input stream!");
  }
}

Value JSONDecoder::ParseValue(int depth) {
  if (++_values > kMaxMessageValues) throw base::FormatError("The JSON text has too many values");
  JSONToken token = _tokenizer.getNextToken();
  switch (token.type) {
    case LEFT_BRACE:
    case LEFT_BRACKET:
      if (depth == base::kMaxNesting) throw base::FormatError("The JSON text is nested too deeply");
      return token.type == LEFT_BRACE ? Value(ParseObject(depth + 1)) : ParseArray(depth + 1);
    case NAN_:
      if (_strict) FailAt(token, "Unexpected ");
      [[fallthrough]];
    case TRUE_:
    case FALSE_:
    case NULL_:
    case STRING:
    case NUMBER:
      return std::move(token.value);
    default:
      FailAt(token, "Unexpected ");
  }
}

base::List JSONDecoder::ParseArray(int depth) {
  base::List list;
  if (OpensEmpty(']', "Leading commas are not supported. Expecting ']' but found ")) return list;
  list.Elements().reserve(kUsualCount);
  do {
    list.Elements().push_back(ParseValue(depth));
  } while (HasNextItem(']'));
  return list;
}

base::Map JSONDecoder::ParseObject(int depth) {
  base::Map map;
  if (OpensEmpty('}', "Leading commas are not supported.  Expecting '}' but found ")) return map;
  map.Reserve(kUsualCount);
  do {
    const JSONToken key = _tokenizer.getNextToken();
    if (key.type != STRING) FailAt(key, "Expecting string but found ");
    if (!_tokenizer.Accept(':')) FailAt(_tokenizer.getNextToken(), "Expecting : but found ");
    map.Set(*key.value.If<std::string>(), ParseValue(depth));
  } while (HasNextItem('}'));
  return map;
}

bool JSONDecoder::OpensEmpty(char closer, std::string_view leadingCommaMessage) {
  if (_tokenizer.Accept(closer)) return true;
  if (_strict || !_tokenizer.Accept(',')) return false;
  if (!_tokenizer.Accept(closer)) FailAt(_tokenizer.getNextToken(), leadingCommaMessage);
  return true;
}

bool JSONDecoder::HasNextItem(char closer) {
  if (_tokenizer.Accept(',')) return _strict || !_tokenizer.Accept(closer);
  if (_tokenizer.Accept(closer)) return false;
  FailAt(_tokenizer.getNextToken(), fmt::format("Expecting {0} or , but found ", closer));
}

void JSONDecoder::FailAt(const JSONToken& token, std::string_view message) const {
  if (token.type == UNKNOWN) _tokenizer.Fail("Unexpected end of input");
  _tokenizer.Fail(std::string(message) + base::ToText(token.value));
}

void AppendJSON(std::string& text, const Value& value) {
  value.Visit([&]<class T>(const T& held) {
    if constexpr (std::same_as<T, base::Map>) {
      AppendItems(text, '{', held, '}', [&](const base::Map::Entry& entry) {
        AppendQuoted(text, entry.first == "params" ? "param" : std::string_view(entry.first));
        text += ':';
        AppendJSON(text, entry.second);
      });
    } else if constexpr (std::same_as<T, base::List> || std::same_as<T, base::Bytes>) {
      AppendItems(text, '[', held, ']', [&](const Value& element) { AppendJSON(text, element); });
    } else if constexpr (std::same_as<T, std::string> || std::same_as<T, char16_t>) {
      AppendQuoted(text, base::ToText(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
      text += base::ToLower(base::ToText(value));
    } else {
      text += "null";
    }
  });
}

}  // namespace Tavro
