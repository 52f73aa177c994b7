/*
 * Checks how JSON table files become typed rows, and how the raw parts of a logic tree become
 * objects of the class their type key names. The helpers parse into a table that is not yet marked
 * as loaded and either write its rows back as JSON or demand an exception and an empty table.
 * Badge rows are filled by member name and reject a list of the wrong shape, while calendar and
 * logic rows pass through builders that read such a list as empty.
 */
#include "backend/api/tables/table_parser.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "backend/api/tables/badges_table.h"
#include "backend/api/tables/calendar_table.h"
#include "backend/api/tables/logic_parts.h"
#include "base/json.h"

namespace Tavro::Quarn {
namespace {

using testing::ElementsAre;

// Fills the row storage directly and does not mark the table as loaded, so lookups by id still
// give null afterwards.
template <class TItem>
void Parse(QuarnTable<TItem>& table, std::string_view json) {
  Tables::QuarnTableParser::Parse(Tables::WrapperType::Of<QuarnTableItemsListWrapper<TItem>>(),
                                  table.GetItems(), json);
}

// Compares rows as text, so that unset fields show their defaults. Iteration reaches the rows
// although the table is not marked as loaded.
template <class TItem>
std::string Rows(std::string_view json) {
  QuarnTable<TItem> table;
  Parse(table, json);
  base::List rows;
  for (const auto& [id, row] : table) rows.Add(WriteValue(*row));
  return base::ToJson(rows);
}

// Each text gets a fresh table. Many of them open with a valid row, so a count of 0 shows that a
// later fault also keeps out the rows before it.
template <class TItem>
void ExpectRejected(std::initializer_list<const char*> files) {
  for (const char* json : files) {
    QuarnTable<TItem> table;
    EXPECT_THROW(Parse(table, json), std::runtime_error) << json;
    EXPECT_EQ(table.Count(), 0u) << json;
  }
}

TEST(QuarnTable, RowsKeepTheFilesOrderAndAreHiddenFromLookupsUntilLoaded) {
  QuarnTable<QuarnTableBadgesItem> table;
  // The null row is skipped. The second row with id 9 replaces the first but keeps its place, so
  // the keys are 9, 3 and the name is "b".
  Parse(table, R"({"list": [{"id": 9, "name": "a"}, null, {"id": 3}, {"id": 9, "name": "b"}]})");
  EXPECT_THAT(table.Keys(), ElementsAre(9, 3));
  EXPECT_TRUE(table.ContainsKey(9));
  // Before loading is marked, the key is known but its row is withheld, so code must not take
  // ContainsKey as proof that a row can be read.
  EXPECT_EQ(table[9], nullptr);

  table.MarkLoaded(QuarnTable<>::LoadingLocation::Cache);
  std::shared_ptr<const QuarnTableBadgesItem> row;
  ASSERT_TRUE(table.TryGetValue(9, row));
  EXPECT_EQ(row->name, "b");
  // A failed lookup also clears the output pointer, which still held row 9.
  EXPECT_FALSE(table.TryGetValue(4, row));
  EXPECT_EQ(row, nullptr);
}

TEST(TableParser, FillsPlainRowsByMemberName) {
  // The byte order mark is an ordinary literal because raw literals do not process escapes. Values
  // are converted to the member's type: "7" to 7, 5 to "5", 1 to true, and a null name to empty
  // text. Names match by case, so "Start" leaves start at 0, and unknown members are ignored.
  EXPECT_EQ(Rows<QuarnTableBadgesItem>("\xEF\xBB\xBF"
                                       R"({"extra": 1, "list": [
      {"id": "7", "stringID": 5, "name": null, "isDown": 1, "Start": 4, "color": [1],
       "levels": [{"id": 1, "name": "bronze", "target": 10}]}]})"),
            R"([{"id":7,"stringID":"5","name":"","isDown":true,"start":0,)"
            R"("levels":[{"id":1,"name":"bronze","target":10}]}])");
  // A missing list means no rows, whereas a list that is null or a number is a fault for this
  // table.
  EXPECT_EQ(Rows<QuarnTableBadgesItem>(R"({"items": [{"id": 1}]})"), "[]");
}

TEST(TableParser, AFaultAnywhereAddsNoRows) {
  // A null id is a fault although a null name is not. The value 4294967296 is 2 to the power 32,
  // which no 32-bit integer holds.
  ExpectRejected<QuarnTableBadgesItem>({
      "",
      "[]",
      R"({"list": null})",
      R"({"list": 5})",
      R"({"list": [{"id": 1}, 2]})",
      R"({"list": [{"id": 1}, {"id": null}]})",
      R"({"list": [{"id": 1}, {"id": 4294967296}]})",
      R"({"list": [{"id": 1}, {"name": {}}]})",
      R"({"list": [{"id": 1}, {"levels": null}]})",
      R"({"list": [{"id": 1}, {"levels": ["x"]}]})",
  });
  // A null row is a fault here, while badge tables skip it.
  ExpectRejected<QuarnTableCalendarItem>({
      R"({"list": [{"id": 1}, null]})",
      R"({"list": [{"id": 1}, {"stages": [3]}]})",
      R"({"list": [{"id": 1}, {"stages": [{"repeatWeekDays": ["monday"]}]}]})",
  });
  ExpectRejected<QuarnTableLogicItem>({
      R"({"list": [{"id": 1}, {"id": "one"}]})",
      R"({"list": [{"id": 1}, {"nodes": [{"checks": [[]]}]}]})",
  });
}

TEST(TableParser, BuildersForgiveWhatIsNotAList) {
  // Week days given as 3 and stages given as null become empty lists, and data that is no object
  // becomes null. The text "true" is read as true and a null date as 0.
  EXPECT_EQ(Rows<QuarnTableCalendarItem>(R"({"list": [
      {"id": 1, "endDate": null, "data": {"a": 1}, "stages": [{"repeatWeekDays": 3, "data": 4}]},
      {"id": 2, "isInfinite": "true", "stages": null}]})"),
            R"([{"id":1,"name":"","stringID":"","startDate":0,"endDate":0,"isInfinite":false,)"
            R"("data":{"a":1},"stages":[{"id":0,"name":"","stringID":"","minHour":0,"maxHour":0,)"
            R"("repeatType":"","repeatNumber":0,"repeatWeekDays":[],"repeatMonthDay":0,)"
            R"("data":null}]},{"id":2,"name":"","stringID":"","startDate":0,"endDate":0,)"
            R"("isInfinite":true,"data":null,"stages":[]}])");
  EXPECT_EQ(Rows<QuarnTableLogicItem>(R"({"list": 5})"), "[]");
  // The id 2.6 is rounded to 3. Of the tags, null and the empty text are dropped and 4 becomes
  // "4".
  EXPECT_EQ(Rows<QuarnTableLogicItem>(
                R"({"list": [{"id": 2.6, "tags": [null, "", "daily", 4], "nodes": {}}]})"),
            R"([{"id":3,"name":"","stringID":"","tags":["daily","4"],"entryNodeID":0,)"
            R"("parentID":0,"nodes":[]}])");

  // Built from a map, badges are lenient too: "x" and null are left out of the levels, whereas the
  // parser rejects a row with "x" among them.
  const auto badges = QuarnTableBadgesItemsWrapper::FromTableData(
      AsMap(base::ParseJson(R"({"list": [{"levels": ["x", null, {"target": "8"}]}]})")));
  ASSERT_EQ(badges->list->at(0).levels.size(), 1u);
  EXPECT_EQ(badges->list->at(0).levels[0].target, 8);
  EXPECT_EQ(QuarnTableBadgesItemsWrapper::FromTableData(std::nullopt), nullptr);
}

TEST(TableParser, ReadsEveryFieldOfALogicNode) {
  // Serves as input and as expected output, so its members must stand in the order in which the
  // writer puts them.
  const std::string tree =
      R"({"id":1,"name":"t","stringID":"s","tags":["g"],"entryNodeID":2,"parentID":3,"nodes":[)"
      R"({"id":2,"name":"n","stringID":"m","note":"o","hasConfirm":true,"canClientFail":true,)"
      R"("sendProgress":true,)"
      R"("requires":[{"type":"a","name":"b","itemID":4,"operator":">","value":5}],)"
      R"("vars":[{"type":"c","name":"d","operator":"<","value":6,"condValue":0.5}],)"
      R"("checks":[{"type":"e","name":"f","operator":"=","value":7}],)"
      R"("results":[{"type":"g","name":"h","stringID":"i","value":8,"itemID":9,"amount":10,)"
      R"("custom":"j","nodeID":11,"onFail":true}]}]})";
  EXPECT_EQ(Rows<QuarnTableLogicItem>(R"({"list": [)" + tree + "]}"), "[" + tree + "]");
}

// The class that each type key converts to, less the family's name; "-" for none.
template <class Family, class Raw>
std::string KindsOf(std::initializer_list<const char*> types) {
  std::string kinds;
  for (const char* type : types) {
    // Only the type is set, since it alone decides the class.
    const Raw raw{.type = type};
    // Holds the converted part until its type name has been read through the pointer below.
    const auto part = Family::From(&raw);
    const Family* typed = part.get();
    const std::size_t familyLength = base::TypeName(typeid(Family)).size();
    // The dynamic type's name begins with the family's name, which is cut off:
    // QuarnTableLogicNodeCheckAttr in the family QuarnTableLogicNodeCheck leaves "Attr".
    kinds += typed ? base::TypeName(typeid(*typed)).substr(familyLength) + " " : "- ";
  }
  return kinds;
}

TEST(LogicParts, EachTypeKeyHasItsClass) {
  // The last key differs from "timer" in its capital alone and must match nothing.
  const auto keys = {"attr",        "client", "relative", "counter",
                     "condCounter", "timer",  "timeout",  "Timer"};
  EXPECT_EQ((KindsOf<QuarnTableLogicNodeCheck, QuarnTableLogicRawNodeCheck>(keys)),
            "Attr Client Relative Counter CondCounter Timer Timeout - ");
  EXPECT_EQ((KindsOf<QuarnTableLogicNodeVar, QuarnTableLogicRawNodeVar>(keys)),
            "Attr Client - Counter CondCounter - - - ");
  // A variable can also be made from a raw check, but just for the relative and timer kinds; the
  // others give null.
  EXPECT_EQ((KindsOf<QuarnTableLogicNodeVar, QuarnTableLogicRawNodeCheck>(keys)),
            "- - CheckRelative - - Timer Timeout - ");

  const auto others = {"attr", "attrSet", "badge", "item", "action", "node", "exitTree"};
  EXPECT_EQ((KindsOf<QuarnTableLogicNodeResult, QuarnTableLogicRawNodeResult>(others)),
            "Attr AttrSet Badge Item Action Node ExitTree ");
  EXPECT_EQ((KindsOf<QuarnTableLogicNodeRequire, QuarnTableLogicRawNodeRequire>(others)),
            "Attr - - Item - - - ");
  EXPECT_EQ(QuarnTableLogicNodeCheck::From(nullptr), nullptr);
}

TEST(LogicParts, CarryTheFieldsOfTheirKind) {
  QuarnTableLogicRawNodeCheck raw{"attr", "gold", ">", 5};
  // The cast to a reference throws if the class is wrong, and auto copies the part before its
  // temporary owner is gone.
  const auto check =
      dynamic_cast<QuarnTableLogicNodeCheckAttr&>(*QuarnTableLogicNodeCheck::From(&raw));
  EXPECT_EQ(fmt::format("{} {} {} {}", check.type, check.name, check.operator_, check.value),
            "attr gold > 5");

  // The raw part still has the name "gold", but a timer takes over the value 5 and leaves its own
  // name empty.
  raw.type = "timeout";
  const auto timer =
      dynamic_cast<QuarnTableLogicNodeVarTimer&>(*QuarnTableLogicNodeVar::From(&raw));
  EXPECT_EQ(timer.name, "");
  EXPECT_EQ(timer.value, 5);

  const QuarnTableLogicRawNodeResult jump{.type = "node", .nodeID = 4, .onFail = true};
  const auto result =
      dynamic_cast<QuarnTableLogicNodeResultNode&>(*QuarnTableLogicNodeResult::From(&jump));
  EXPECT_EQ(result.nodeID, 4);
  EXPECT_TRUE(result.onFail);
}

}  // namespace
}  // namespace Tavro::Quarn
