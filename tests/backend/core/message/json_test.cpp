/*
 * Pins down the JSON that QuarnObject writes, the texts it reads in strict and lenient mode, and
 * the errors it gives for the rest. Most tests walk a table of cases through a single call: values
 * go out through ConvertToJSONString or ToJSONString and come in through FromJSONString, while
 * refused texts pass through ErrorOf, which turns the exception into its message. Round trips then
 * check that both directions agree, and the last test covers the masked copy made by
 * MaskCredentials.
 */
#include "backend/core/message/json.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "backend/core/message/quarn_object.h"
#include "base/errors.h"

namespace Tavro {
namespace {

using namespace std::string_literals;
using base::List;
using base::Map;
using base::Value;

// An object that can turn itself into a map. This writer does not ask it to and puts null in its
// place, as the table below expects.
class Record final : public IQuarnObjectConvertable {
 public:
  QuarnObject ConvertToQuarnObject() const override { return QuarnObject{{"r", 1}}; }
};

// The key "params" is written as "param", but only on an exact match, so "paramsX" stays. Floats
// carry seven significant digits, which turns 123456.789f into 123456.8. Not-a-number and infinity
// come out as bare words, which standard JSON does not have, and bytes come out as a list of
// numbers.
TEST(Json, WritesTheBackendsDialect) {
  const std::pair<Value, std::string> cases[] = {
      {Map{{"b", 1}, {"a", 2}}, R"({"b":1,"a":2})"},
      {Map{{"params", 1}, {"paramsX", 2}}, R"({"param":1,"paramsX":2})"},
      {Map{}, "{}"},
      {List{}, "[]"},
      {List{1, 2.5f, true, nullptr}, "[1,2.5,true,null]"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      // Only quotation marks and backslashes are escaped, in keys as in texts.
      {Map{{"a\"b\\c", "x"}}, R"({"a\"b\\c":"x"})"},
      {"tab\tline\nü", "\"tab\tline\nü\""},
      {char16_t{u'A'}, R"("A")"},
      {0.1f, "0.1"},
      {123456.789f, "123456.8"},
      {1e20f, "1e+20"},
      {1e-7, "1e-07"},
      {0.5, "0.5"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::infinity(), "-infinity"},
      {false, "false"},
      {std::int64_t{-9'000'000'000}, "-9000000000"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {std::uint16_t{300}, "300"},
      {base::Bytes{1, 200}, "[1,200]"},
      {Value(std::make_shared<Record>()), "null"},
      {Map{{"m", Map{{"l", List{Map{}, List{}}}}}}, R"({"m":{"l":[{},[]]}})"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(QuarnObject::ConvertToJSONString(value), text);
}

// The reads of a text inside {"v": ...}.
TEST(Json, ReadsNumbersTextsAndLiteralsAsTheirKinds) {
  // A whole number becomes 32 bits wide if it fits, else 64 bits, else a float: 3000000000 is
  // above 2147483647 and takes 64 bits, while twenty nines become 1e20f. A fraction or an exponent
  // makes a float even of a whole value, as with 1e2. Hex digits fill the 32 bits directly, so
  // 0xFFFFFFFF is -1. An unknown escape such as \q keeps its backslash, and a surrogate pair joins
  // into one four-byte character.
  const std::tuple<std::string, bool, Value> cases[] = {
      {"1", true, 1},
      {"-2147483648", true, std::int32_t{-2147483647 - 1}},
      {"3000000000", true, std::int64_t{3'000'000'000}},
      {"99999999999999999999", true, 1e20f},
      {"1e2", true, 100.0f},
      {"1.0", true, 1.0f},
      {"-0.25E+1", true, -2.5f},
      {"1e-50", true, 0.0f},
      {"0x1F", false, 31},
      {"0xFFFFFFFF", false, -1},
      {"true", true, true},
      {"null", true, nullptr},
      {R"("\u0041\/\n")", true, "A/\n"},
      {R"("\q")", true, "\\q"},
      {R"("\ud83d\ude00")", true, "\xF0\x9F\x98\x80"},
      {"\"raw\tcontrol\"", true, "raw\tcontrol"},
      {"[1, \"a\", [], {}]", true, List{1, "a", List{}, Map{}}},
  };
  // The value is wrapped in an object because the reader refuses any other kind at the top, apart
  // from a bare null.
  for (const auto& [text, strict, value] : cases) {
    const std::optional<QuarnObject> map =
        QuarnObject::FromJSONString("{\"v\":" + text + "}", strict);
    ASSERT_TRUE(map) << text;
    EXPECT_EQ((*map)["v"], value) << text;
  }

  // Too small for a float is a zero of the number's own sign.
  const std::pair<std::string, bool> zeros[] = {
      {"-1e-400", true}, {"-1e-50", true}, {"-0.0", true}, {"1e-400", false}};
  for (const auto& [text, negative] : zeros) {
    const auto read = QuarnObject::FromJSONString("{\"v\":" + text + "}");
    const float* zero = (*read)["v"].If<float>();
    ASSERT_TRUE(zero) << text;
    EXPECT_EQ(*zero, 0.0F) << text;
    // Zero and negative zero compare equal, so the sign has to be checked on its own.
    EXPECT_EQ(std::signbit(*zero), negative) << text;
  }

  // The word is matched without regard to case. NaN is unequal even to itself, hence isnan in
  // place of a comparison.
  const auto nan = QuarnObject::FromJSONString(R"({"v":NaN, "w":NAN})", false);
  EXPECT_TRUE(std::isnan(*(*nan)["v"].If<float>()));
  EXPECT_TRUE(std::isnan(*(*nan)["w"].If<float>()));
}

TEST(Json, ReadsObjectsInBothModes) {
  // A repeated key takes the last value but keeps its first position, so a, a, b is written as a,
  // b. Lenient mode forgives a trailing or lone comma and ignores whatever follows the first
  // object; the error table below shows strict mode refusing the same slips.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {"{}", true, "{}"},
      {" // first\n /* and */ {\"a\" : 1 } // last", true, R"({"a":1})"},
      {R"({"a":1,"a":2,"b":3})", true, R"({"a":2,"b":3})"},
      {R"({"a":1,})", false, R"({"a":1})"},
      {R"({,})", false, "{}"},
      {R"({"a":[1,],"b":[,]})", false, R"({"a":[1],"b":[]})"},
      {R"({"a":1} {"b":2})", false, R"({"a":1})"},
      {R"({"a":1} x)", false, R"({"a":1})"},
  };
  for (const auto& [text, strict, written] : cases) {
    const std::optional<QuarnObject> map = QuarnObject::FromJSONString(text, strict);
    ASSERT_TRUE(map) << text;
    EXPECT_EQ(map->ToJSONString(), written) << text;
  }
  // A bare null gives an empty result and no exception, unlike a list or a text at the top, which
  // throw.
  EXPECT_FALSE(QuarnObject::FromJSONString("null"));
}

// Returns the message of a refused text, or "no error" if it was accepted, which matches none of
// the expected messages. Only FormatError is caught, so an exception of another type fails the
// calling test.
std::string ErrorOf(const std::string& text, bool strict) {
  try {
    QuarnObject::FromJSONString(text, strict);
  } catch (const base::FormatError& error) {
    return error.what();
  }
  return "no error";
}

TEST(Json, FailsWithTheReadersMessages) {
  EXPECT_EQ(ErrorOf("", true),
            "QuarnObjectJSONParserError : Unexpected end of input at position: 0 near \"\"");
  // The position counts the characters already consumed: in {"a":01} the 1 has index 6 and has
  // been read, so the message says 7.
  EXPECT_EQ(ErrorOf(R"({"a":01})", true),
            "QuarnObjectJSONParserError : A digit cannot immediately follow 0 at position: 7 near "
            "\"{\"a\":01}\"");

  // Only a part of each message is compared. A misspelt literal is reported with as many
  // characters as the expected word has, so "tru}" stands against "true" and "Nop" against "nan".
  // The s suffix on the text with \0 keeps the characters after the zero, which a plain literal
  // would lose on its way into a string.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {R"({"a":1,})", true, "Expecting string but found }"},
      {R"({"a":[1,]})", true, "Unexpected ]"},
      {R"({"a":[,1]})", false, "Leading commas are not supported. Expecting ']' but found 1"},
      {R"({,"a":1})", false, "Leading commas are not supported.  Expecting '}' but found a"},
      {R"({"a":1}{})", true, "Unexpected characters left in input stream!"},
      {R"({"a":1}x)", true, "Unexpected x encountered"},
      {R"({"a":0x1F})", true, "Unexpected x encountered"},
      {R"({"a":1 "b":2})", true, "Expecting } or , but found b"},
      {R"({"a" 1})", true, "Expecting : but found 1"},
      {R"({"a":[1 2]})", true, "Expecting ] or , but found 2"},
      {R"({1:2})", true, "Expecting string but found 1"},
      {R"({"a":tru})", true, "Expecting 'true' but found tru}"},
      {R"({"a":nul})", true, "Expecting 'null' but found nul}"},
      {R"({"a":Nope})", true, "Expecting 'nan' but found Nop"},
      {R"({"a":NaN})", true, "Unexpected "},
      {R"({"a":"abc)", true, "Unterminated string literal"},
      {"{\"a\":\"ab\0c\"}"s, true, "Unterminated string literal"},
      {R"({"a":"\u00G1"})", true, " Excepted a hex digit, but found: G"},
      {R"({"a":-})", true, "Expecting a digit"},
      {R"({"a":1.})", true, "Expecting a digit"},
      {R"({"a":1e})", true, "Scientific notation number needs exponent value"},
      {R"({"a":0x})", false, "Number in hex format require at least one hex digit after \"0x\""},
      {"/* open", true, "Multi-line comment not closed"},
      {"/x{}", true, "Unexpected \"x\" encountered (expecting '/' or '*' )"},
      {"{\"a\":[1", true, "Unexpected end of input"},
      // The platform's own errors.
      {R"({"a":1e39})", true, "beyond the range"},
      {R"({"a":0x123456789})", false, "eight digits"},
      {R"({"a":-0x1})", false, "sign"},
      // No map.
      {"[1]", true, "object"},
      {"\"text\"", true, "object"},
  };
  for (const auto& [text, strict, message] : cases) {
    EXPECT_NE(ErrorOf(text, strict).find(message), std::string::npos)
        << text << " gave " << ErrorOf(text, strict);
  }
}

TEST(Json, RefusesNestingDeeperThan256) {
  // The outer object counts as one level, so a depth of 256 is the object and 255 lists. The depth
  // must be at least 1, or the unsigned bracket count would wrap around.
  const auto nested = [](int depth) {
    return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  EXPECT_TRUE(QuarnObject::FromJSONString(nested(256)));
  EXPECT_NE(ErrorOf(nested(257), true).find("nested too deeply"), std::string::npos);
  // Far deeper input fails the same way, without exhausting the stack.
  EXPECT_NE(ErrorOf(nested(100'000), true).find("nested too deeply"), std::string::npos);
}

TEST(Json, WriterAndReaderAgreeOnATypicalMessage) {
  const QuarnObject message{
      {"t", "user.login"},
      {"id", 17},
      {"data", Map{{"login", "a \"quoted\" \\ name"}, {"n", std::int64_t{1} << 40}, {"f", 0.5f}}},
      {"list", List{1, "two", nullptr, false}},
  };
  const std::optional<QuarnObject> read = QuarnObject::FromJSONString(message.ToJSONString());
  ASSERT_TRUE(read);
  // Equality holds because each value has a form that the reader maps back: 2 to the power 40
  // needs 64 bits, and 0.5f is exact and is read as a float.
  EXPECT_EQ(*read, message);
  EXPECT_EQ(read->ToJSONString(), message.ToJSONString());
}

// A raw U+0000 ends the text for the reader, so the writer escapes it; the others go as they are.
TEST(Json, EveryControlCharacterComesBack) {
  QuarnObject message;
  for (int code = 0; code < 0x20; ++code) {
    // The character goes through a one-character string because a zero inside a C string would end
    // the text. It stands in the middle of both key and value, so a text cut short at either place
    // would be noticed.
    const std::string text = "a" + std::string(1, static_cast<char>(code)) + "b";
    message.Set("key " + text, text);
  }
  message.Set("delete", "\x7F");
  const std::string written = message.ToJSONString();
  EXPECT_NE(written.find(R"("key a\u0000b":"a\u0000b")"), std::string::npos) << written;
  for (const bool strict : {true, false}) {
    const std::optional<QuarnObject> read = QuarnObject::FromJSONString(written, strict);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, message);
    EXPECT_EQ(read->ToJSONString(), written);
  }
  // The general form has its own writer and reader, and they must bring back the same control
  // characters.
  EXPECT_EQ(QuarnObject::FromGeneralJSONString(message.ToGeneralJSONString()), message);
}

// Holds a credential that appears only once the object is converted to a map. Masking therefore
// has to convert it, where the plain writer would leave null.
class SecretRecord final : public IQuarnObjectConvertable {
 public:
  QuarnObject ConvertToQuarnObject() const override { return QuarnObject{{"token", "t-secret"}}; }
};

TEST(Json, CredentialsAreMaskedAtEveryDepthInACopy) {
  const QuarnObject message{
      {"t", "user.login"},
      {"ckey", "k-secret"},
      {"data",
       Map{{"login", "l-secret"},
           {"auth", "a-secret"},
           {"authInt", 12345},
           {"list", List{Map{{"password", "p-secret"}}, Value(std::make_shared<SecretRecord>())}},
           {"Token", "kept"}}},
  };
  // Key names decide, at any depth and with case respected: "Token" is kept. The kind of the value
  // does not matter, so the number under authInt also becomes "***".
  EXPECT_EQ(MaskCredentials(message).ToJSONString(),
            R"({"t":"user.login","ckey":"***","data":{"login":"***","auth":"***","authInt":"***",)"
            R"("list":[{"password":"***"},{"token":"***"}],"Token":"kept"}})");
  // The message itself goes out as it was.
  EXPECT_EQ(message.GetObject("data")->SafeGetString("auth"), "a-secret");

  // A device's login is all it takes to get its account back; a social network's user id is public.
  const QuarnObject registration{
      {"auths", List{Map{{"provider", "dvid"}, {"login", "d-secret"}},
                     Map{{"provider", "fb"}, {"login", "ann"}}, Map{{"login", "l-secret"}}}},
      {"bind", Map{{"provider", "amzn"}, {"login", "s-secret"}, {"loginInt", "u-secret"}}},
      {"answer", Map{{"id", 7}, {"uid", "u-secret"}, {"name", "Player7"}}},
  };
  // Of the logins here only the one beside provider "fb" stays readable. A login with no provider
  // at all is masked, and uid is masked although id and name are not.
  EXPECT_EQ(MaskCredentials(registration).ToJSONString(),
            R"({"auths":[{"provider":"dvid","login":"***"},{"provider":"fb","login":"ann"},)"
            R"({"login":"***"}],"bind":{"provider":"amzn","login":"***","loginInt":"***"},)"
            R"("answer":{"id":7,"uid":"***","name":"Player7"}})");
}

}  // namespace
}  // namespace Tavro
