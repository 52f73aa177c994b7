#include "tests/backend/api/api_fixture.h"

namespace Tavro::Quarn::Api {
namespace {

std::string Batch(std::initializer_list<std::pair<const char*, base::Value>> writes) {
  base::List data;
  for (const auto& [key, val] : writes) {
    data.Add(base::Map{{"key", key}, {"val", val}, {"action", "set"}});
  }
  return Show(base::Map{{"data", data}});
}

class Attributes : public ApiFixture {
 protected:
  Attributes() { server.LogIn(game, QuarnApi::Context()); }

  void Receive(std::string_view list) {
    Push("attr.changed", "{'list':" + std::string(list) + "}");
  }
  void ReceiveFirstValues() {
    Receive(
        "[{'key':'currentLevel','val':1},{'key':'levelsData','val':'a'},{'key':'regTS','val':5},"
        "{'key':'facebookBlob'}]");
  }
  std::vector<std::string> Batches() { return Sent("attr.setMulti"); }

  std::shared_ptr<UserAttributes> attributes = QuarnApi::UserAttr()->UserAttributes();
};

TEST_F(Attributes, GetAllCallsBackALoopTurnAfterItsValuesAreStored) {
  std::vector<std::string> order;
  const auto module = QuarnApi::UserAttr();
  module->GetAll([&](const std::string& errorCode, const std::shared_ptr<UserAttributes>& set) {
    order.push_back(errorCode + " " + set->currentLevel().ToString());
  });
  module->GetAll();
  EXPECT_EQ(Sent("attr.getAll").size(), 1u);
  QuarnApi::Context().Communicator()->MessageReceived +=
      [&](const auto&...) { order.push_back("delivered"); };
  EXPECT_FALSE(module->Initialized());

  Answer("attr.getAll", "{'data':[{'key':'unknown','val':1},{'key':'currentLevel','val':'12'}]}",
         "partial");
  EXPECT_THAT(order, ElementsAre("delivered", "partial 12"));
  EXPECT_TRUE(module->Initialized());
}

TEST_F(Attributes, TheFirstValueAndAnEqualOneAreNotSent) {
  attributes->currentLevel().ValueChanged += heard;
  attributes->currentLevel().SetValue(4);
  attributes->currentLevel().SetValue("4", heard);
  attributes->levelsData().SetValue(nullptr);
  attributes->levelsData().SetValue(base::List(), heard);
  game.Advance(1s);
  EXPECT_THAT(heard.Take(), ElementsAre("['ok','currentLevel',4]", "['ok','levelsData',null]"));
  EXPECT_THAT(Batches(), IsEmpty());

  // A later value is a change, wherever it comes from.
  Receive("[{'key':'currentLevel','val':9}]");
  game.Advance(300ms);
  EXPECT_THAT(heard.Take(), ElementsAre("[4,9]"));
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"currentLevel", 9}})));
}

TEST_F(Attributes, WritesOfOneTypeGoTogether300msAfterTheFirst) {
  const auto coins = attributes->RegisterAttribute(
      std::make_shared<QuarnApiUserAttribute<int>>(*QuarnApi::Service(), "coins"));
  coins->SetValue(0);
  ReceiveFirstValues();

  attributes->currentLevel().SetValue(2, heard);
  game.Advance(200ms);
  coins->SetValue(50);
  attributes->currentLevel().SetValue(3, heard);
  attributes->levelsData().SetValue("b");
  attributes->facebookBlob().SetValue("");
  game.Advance(99ms);
  EXPECT_THAT(Batches(), IsEmpty());
  game.Advance(1ms);
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"currentLevel", 3}, {"coins", 50}})));

  attributes->currentLevel().SetValue(4);
  Answer("attr.setMulti", "{'key':'coins','val':7}", "tooMany");
  EXPECT_THAT(heard.Take(), ElementsAre("['tooMany','coins',7]", "['tooMany','coins',7]"));

  server.ClearRequests();
  game.Advance(300ms);
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"levelsData", "b"}}), Batch({{"facebookBlob", ""}}),
                                     Batch({{"currentLevel", 4}})));
}

TEST_F(Attributes, WhatAChangeHandlerLeavesIsWhatIsSent) {
  ReceiveFirstValues();
  auto& level = attributes->currentLevel();
  level.ValueChanged += [&](int, int value) { level.SetValue(std::min(value, 10)); };
  level.SetValue(99);
  game.Advance(300ms);
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"currentLevel", 10}})));
}

TEST_F(Attributes, AReadOnlyAttributeReportsChangesAndSendsNothing) {
  attributes->regTS().ValueChanged += heard;
  for (const int value : {5, 5, 6}) attributes->regTS().SetValue(value, heard);
  game.Advance(1s);
  EXPECT_THAT(heard.Take(),
              ElementsAre("['ok','regTS',5]", "['ok','regTS',5]", "['ok','regTS',6]", "[5,6]"));
  EXPECT_THAT(Batches(), IsEmpty());
}

TEST_F(Attributes, AnUpdateStopsAtItsFirstFault) {
  int regTS = 0;
  for (const char* fault : {"null", "3", "{'key':'currentLevel','val':'high'}"}) {
    game.log.Clear();
    Receive(fmt::format("[{{'key':'regTS','val':{}}},{},{{'key':'levelsData','val':'a'}}]", ++regTS,
                        fault));
    EXPECT_TRUE(game.log.Has("Error in the handler")) << fault;
    EXPECT_EQ(attributes->regTS(), regTS);
    EXPECT_TRUE(attributes->levelsData().Value().IsNull());
  }
  game.log.Clear();
  Receive("5");
  Push("attr.changed", "null");
  EXPECT_EQ(game.log.Count("Error in the handler"), 1);
}

TEST_F(Attributes, WritesNeverReachTheNextAccount) {
  ReceiveFirstValues();
  attributes->currentLevel().SetValue(2, heard);
  QuarnApi::Context().Dispose();
  server.LogIn(game, QuarnApi::Context());
  attributes->levelsData().SetValue("late", heard);

  auto& level = QuarnApi::UserAttr()->UserAttributes()->currentLevel();
  level.SetValue(30);
  level.SetValue(31);
  game.Advance(1s);
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"currentLevel", 31}})));
  EXPECT_THAT(heard.Take(), IsEmpty());
}

TEST_F(Attributes, ContextsKeepTheirWritesApart) {
  ReceiveFirstValues();
  attributes->currentLevel().SetValue(2);
  auto& other =
      QuarnApiContext::GetInstance("other")->Api()->UserAttr()->UserAttributes()->currentLevel();
  other.SetValue(30);
  other.SetValue(31);
  game.Advance(1s);
  EXPECT_THAT(Batches(), ElementsAre(Batch({{"currentLevel", 2}})));
}

TEST_F(Attributes, AChangeHandlerMayDisposeTheContext) {
  ReceiveFirstValues();
  QuarnApiContext& context = QuarnApi::Context();
  std::exchange(attributes, {})->currentLevel().ValueChanged +=
      [&](int, int) { context.Dispose(); };
  Receive("[{'key':'currentLevel','val':2},{'key':'regTS','val':6}]");
  game.Advance(1s);
  EXPECT_TRUE(context.IsDisposed());
  EXPECT_THAT(Batches(), IsEmpty());
}

TEST(AttributeValues, AreEqualByKindAndContent) {
  const base::List shared{1};
  const struct {
    base::Value a, b;
    bool equal;
  } cases[] = {
      {nullptr, base::Map(), true},
      {nullptr, "", false},
      {nullptr, base::List{1}, false},
      {5, std::int64_t{5}, false},
      {base::List(), base::Map(), false},
      {Json("[1,[null,'a']]"), Json("[1,[[],'a']]"), true},
      {Json("[1]"), Json("[1,2]"), false},
      {Json("{'a':1,'b':2}"), Json("{'a':1,'b':2}"), true},
      {Json("{'a':1,'b':2}"), Json("{'b':2,'a':1}"), false},
      {base::Map{{"a", shared}}, base::Map{{"a", shared}}, true},
      {base::Map{{"a", shared}}, base::Map{{"a", shared.Clone()}}, false},
  };
  for (const auto& [a, b, equal] : cases) {
    EXPECT_EQ(QuarnApiUserAttribute<>::AreEqual(a, b), equal) << Show(a) << Show(b);
    EXPECT_EQ(QuarnApiUserAttribute<>::AreEqual(b, a), equal) << Show(b) << Show(a);
  }
}

}  // namespace
}  // namespace Tavro::Quarn::Api
