/*
 * Pins down the value, text, hashing, compression, file and database helpers of base by tables of
 * input and expected output and by round trips such as ParseJson into ToJson. Refusals are part of
 * the contract: the Try forms and the file readers answer with nothing, while the others throw a
 * type that the tests name. Tests that use the disk declare their TempDir before any Database, so
 * the database closes before the folder goes.
 */
#include <cmath>
#include <thread>

#include <gmock/gmock.h>

#include "base/compression.h"
#include "base/convert.h"
#include "base/database.h"
#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "tests/support/test_run.h"

namespace base {
namespace {

// Setting "0" again changes its value but not its place, and removing "1" closes the gap without
// reordering: size 5 ends as 0, 2, 3, 4.
TEST(Map, KeepsFirstInsertionOrderAtAnySize) {
  for (const int size : {5, 17, 1000}) {
    Map map;
    for (int i = 0; i < size; ++i) map.Set(std::to_string(i), i);
    map.Set("0", "again");
    EXPECT_TRUE(map.Remove("1"));
    EXPECT_EQ(map.begin()[0], Map::Entry("0", "again"));
    EXPECT_EQ(map.begin()[1].first, "2");
    EXPECT_FALSE(map.Contains("1"));
    // ASSERT leaves the test at the first mismatch, so a broken lookup does not report a thousand
    // failures.
    for (int i = 2; i < size; ++i) ASSERT_EQ(map[std::to_string(i)], Value(i));
  }
}

TEST(Convert, ToIntegerRoundsToEvenAndChecksTheRange) {
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Numbers are rounded, but text must
  // be a whole number already, so "12.5" is refused. 2147483648.0 is one above INT_MAX and gives
  // nothing instead of wrapping.
  const std::pair<Value, std::optional<int>> cases[] = {
      {2.5, 2},      {3.5F, 4},
      {true, 1},     {" +12 ", 12},
      {u'A', 65},    {-2147483648.0, INT_MIN},
      {"12.5", {}},  {"", {}},
      {NAN, {}},     {2147483648.0, {}},
      {nullptr, {}}, {List(), {}},
      {"+-1", {}},   {std::uint64_t{1} << 40, {}}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(TryConvert<int>(value), expected) << ToText(value);
  }
  // Group commas are skipped before the exponent applies: 1234.5 times 10.
  EXPECT_EQ(TryConvert<double>("1,234.5e1"), 12345.0);
  // 1e300 is finite as a double but beyond float, so it is refused and does not become infinity.
  EXPECT_EQ(TryConvert<float>(1e300), std::nullopt);
  EXPECT_EQ(TryConvert<bool>(" TRUE "), true);
  EXPECT_THROW(Convert<bool>("yes"), ConversionError);
}

TEST(Convert, ToText) {
  // A float is written with its own shortest digits: 0.1F would read 0.10000000149 if it were
  // widened to double first. The exponent form starts at 1e7 or below for float, at 1e15 or below
  // for double.
  const std::pair<Value, std::string> cases[] = {
      {true, "True"},  {0.1F, "0.1"}, {1e15, "1E+15"}, {-1.25e-5, "-0.0000125"},    {1e-6, "1E-06"},
      {1e7F, "1E+07"}, {NAN, "NaN"},  {nullptr, ""},   {List{1, "a"}, R"([1,"a"])"}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(ToText(value), expected);
}

TEST(Json, KeepsOrderAndRefusesWhatIsMalformedOrTooDeep) {
  // "z" stands before "a" to show that keys are not sorted. In the raw string \n is two
  // characters, which are parsed to a line feed and escaped again.
  const std::string text = R"({"z":[1,2.5,null,true],"a":{"é":"\n"}})";
  EXPECT_EQ(ToJson(ParseJson(text)), text);
  // "1 2" is a whole value with something after it. The 300 brackets are balanced, so only the
  // limit on depth can refuse them.
  for (const std::string& bad : {std::string("{"), std::string(), std::string("1 2"),
                                 std::string(300, '[') + std::string(300, ']')}) {
    EXPECT_THROW(ParseJson(bad), FormatError);
  }
}

TEST(Json, WritesEveryKindAsTheStandardAsks) {
  // The largest 64-bit number must not pass through a double, which would round it to ...616.
  // 100.0 keeps its ".0", a stray byte such as \xC0 becomes U+FFFD so the output stays valid
  // UTF-8, and bytes are written as base64.
  const std::pair<Value, std::string> cases[] = {
      {Map{{"a\"b\\", std::int8_t{-5}}, {"u", std::uint64_t{18446744073709551615U}}},
       R"({"a\"b\\":-5,"u":18446744073709551615})"},
      {List{nullptr, false, std::int16_t{7}, Map(), List()}, R"([null,false,7,{},[]])"},
      {"tab\tbell\x07", R"("tab\tbell\u0007")"},
      {"\"q\\\n", R"("\"q\\\n")"},
      {"ж\xC0", "\"ж\uFFFD\""},
      {List{0.5F, 100.0, u'ж'}, R"([0.5,100.0,"ж"])"},
      {ToBytes("a"), R"("YQ==")"}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(ToJson(value), expected);
  EXPECT_EQ(ToJson(Map{{"a", List{1}}}, 1), "{\n \"a\": [\n  1\n ]\n}");
}

TEST(Text, CountsUnitsAndSurvivesMalformedBytes) {
  // One unit each for the first three characters and a surrogate pair for the last: 1 + 1 + 1 + 2.
  EXPECT_EQ(Utf16Length("aж中😀"), 5U);
  EXPECT_EQ(ToUtf8(ToUtf16("aж中😀")), "aж中😀");
  // \xC0 and \x80 are replaced one by one, and \xE4 starts a sequence that the end cuts off. The z
  // between them must survive.
  EXPECT_EQ(ToUtf8(ToUtf16("\xC0\x80z\xE4")), "\uFFFD\uFFFDz\uFFFD");
}

TEST(Text, FillsInPatterns) {
  // Arguments are copied in as they are: the braces of "{b}" are not read as a pattern, while
  // doubled braces in the pattern give one.
  EXPECT_EQ(FillIn("{1} {{of}} {0}", {"a", "{b}"}), "{b} {of} a");
  for (const char* bad : {"{", "}", "{2}", "{x}"}) EXPECT_THROW(FillIn(bad, {"a"}), FormatError);
}

TEST(Digest, MatchesKnownValues) {
  EXPECT_EQ(ToHex(Md5(AsBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_THAT(ToHex(Sha256(AsBytes("abc"))), testing::StartsWith("ba7816bf8f01cfea"));
  // The reference values of SipHash-2-4 for the key 00 01 ... 0F.
  const std::array<std::uint64_t, 2> key = {0x0706050403020100, 0x0F0E0D0C0B0A0908};
  EXPECT_EQ(SipHash(key, ""), 0x726FDB47DD0E0E31U);
  // Fifteen bytes are one full block of eight and seven left over, so this also covers the partly
  // filled last block that the empty message does not.
  EXPECT_EQ(SipHash(key, AsText(FromBase64("AAECAwQFBgcICQoLDA0O"))), 0xA129CA6149BE45E5U);
  EXPECT_EQ(ToBase64(AsBytes("abcd")), "YWJjZA==");
  EXPECT_EQ(FromBase64("YWJj\nZA=="), ToBytes("abcd"));
  // In turn: a length that is no multiple of four, padding in the middle, a character outside the
  // alphabet, and padding alone.
  for (const char* bad : {"YWJ", "Y=Jj", "YW*j", "===="}) {
    EXPECT_THROW(FromBase64(bad), FormatError) << bad;
  }
}

TEST(Compression, ExpandsUpToItsLimitAndRefusesCutOffInput) {
  const Bytes plain(100'000, 7);
  const Bytes packed = Gzip(plain);
  EXPECT_EQ(Gunzip(packed, plain.size()), plain);
  // The limit is inclusive: the exact size passes and one byte less throws.
  EXPECT_THROW(Gunzip(packed, plain.size() - 1), FormatError);
  // The lost byte belongs to the gzip trailer, so the data itself is complete and the cut must
  // still be noticed.
  EXPECT_THROW(Gunzip(std::span(packed).first(packed.size() - 1)), FormatError);
  EXPECT_EQ(Inflate(Deflate(plain)), plain);
  // No input at all is a cut-off stream, unlike the deflated form of empty data, which expands to
  // nothing.
  EXPECT_THROW(Inflate({}), FormatError);
}

// Each thread keeps its compressors, so each use must start from nothing of the one before.
TEST(Compression, EachUseStartsAfresh) {
  const Bytes longer(5'000, 3);
  const Bytes shorter{1, 2, 3};
  const Bytes first = Gzip(shorter);
  EXPECT_EQ(Gunzip(Gzip(longer)), longer);
  // The longer input has gone through the same compressor since; any remnant of it would change
  // these bytes.
  EXPECT_EQ(Gzip(shorter), first);
  EXPECT_EQ(Inflate(Deflate(shorter)), shorter);
  EXPECT_EQ(Inflate(Deflate({})), Bytes{});
  Bytes elsewhere;
  // A new thread has compressors without a past. The join comes before the comparison, so the
  // result is not read while it is being written.
  std::thread([&] { elsewhere = Gzip(shorter); }).join();
  EXPECT_EQ(elsewhere, first);
}

TEST(Files, AreReplacedWholeAndLeaveNothingBehindOnFailure) {
  const support::TempDir dir;
  WriteFile(dir / "inner/a.txt", "long first text");
  // The second text is shorter on purpose: written over the first in place, it would leave
  // "secondirst text".
  WriteFile(dir / "inner/a.txt", "second");
  EXPECT_EQ(ReadText(dir / "inner/a.txt"), "second");
  // "second" has six bytes, one over the limit; the reader gives nothing, not the first five.
  EXPECT_EQ(ReadText(dir / "inner/a.txt", 5), std::nullopt);
  EXPECT_EQ(ReadText(dir / "inner"), std::nullopt);
  EXPECT_THROW(WriteFile(dir / "inner", "over a folder"), std::system_error);
  // inner/a.txt exists, so the list leaves out folders and what is in them. A file found here
  // would be a remnant of the failed write to "inner".
  EXPECT_TRUE(ListFiles(dir.Path()).empty());
}

// The game quits without waiting for the disk: what was committed stays in the log beside the file,
// and the next open reads it from there.
TEST(Database, ClosesWithoutCopyingItsLogAndReadsItAtTheNextOpen) {
  const support::TempDir dir;
  {
    Database database(dir / "kept.db");
    database.Run("CREATE TABLE t(v)");
    database.Run("INSERT INTO t VALUES(?)", {"kept"});
  }
  // Had closing copied the log into the database and removed it, value_or would give empty text
  // and fail the check.
  EXPECT_FALSE(ReadText(dir / "kept.db-wal").value_or("").empty());
  EXPECT_EQ(Database(dir / "kept.db").Run("SELECT v FROM t")[0][0], Value("kept"));
}

// Statements are kept and run again: nothing of an earlier run, its arguments or its failure may
// reach the next one.
TEST(Database, RunsAKeptStatementAgainWithNewArguments) {
  const support::TempDir dir;
  Database database(dir / "kept.db");
  database.Run("CREATE TABLE t(k TEXT PRIMARY KEY, v)");
  for (const char* key : {"a", "b"}) {
    database.Run("INSERT INTO t VALUES(?, ?)", {std::string(key) + "-key", Bytes{1, 2}});
  }
  EXPECT_THROW(database.Run("INSERT INTO t VALUES(?, ?)", {"a-key", 3}), DatabaseError);
  // The second insert breaks the primary key, and its exception must pass through Transaction
  // after undoing the first: "c-key" may not stay.
  EXPECT_THROW(database.Transaction([&] {
    database.Run("INSERT INTO t VALUES(?, ?)", {"c-key", 4});
    database.Run("INSERT INTO t VALUES(?, ?)", {"a-key", 5});
  }),
               DatabaseError);
  database.Run("INSERT INTO t VALUES(?, ?)", {"d-key", 6});
  const auto rows = [&](const char* key) {
    return database.Run("SELECT v FROM t WHERE k = ?", {key});
  };
  EXPECT_EQ(rows("a-key").at(0)[0], Value(Bytes{1, 2}));
  EXPECT_TRUE(rows("c-key").empty());
  EXPECT_EQ(rows("d-key").at(0)[0], Value(std::int64_t{6}));
  // Places left without an argument are null, whatever the run before put there.
  database.Run("INSERT INTO t VALUES(?, ?)", {"e-key"});
  // The same statement last ran with 6 in the second place, which would show up here if old
  // arguments were kept.
  EXPECT_EQ(rows("e-key").at(0)[0], Value());

  // A store moves its open database into place, kept statements and all.
  Database moved = std::move(database);
  // a, b, d and e; c was rolled back.
  EXPECT_EQ(moved.Run("SELECT COUNT(*) FROM t")[0][0], Value(std::int64_t{4}));
  moved = Database(dir / "other.db");
  // The same text has just run on the old database. Its kept statement must go with that database,
  // as other.db has no table t.
  EXPECT_THROW(moved.Run("SELECT COUNT(*) FROM t"), DatabaseError);
}

}  // namespace
}  // namespace base
