// The small pieces that the screens and services share.

#include <gmock/gmock.h>

#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "game/foundation/game_state.h"
#include "game/foundation/ini_reader.h"
#include "game/foundation/json_helper.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/math_parabola.h"
#include "game/foundation/scene_singleton.h"
#include "tests/support/engine/test_engine.h"

namespace {

using Tavro::Utils::IniReader;
using testing::ElementsAre;
using testing::IsEmpty;

// Calls the shared helpers directly with small inputs and checks their edge cases: INI text, arcs,
// JSON arrays, scene singletons and localized labels. The first three are plain functions of their
// input. The last two work on scene objects, so their tests make a TestEngine before anything
// else.
TEST(Ini, SectionsKeysAndValues) {
  const IniReader ini(
      "top = two\\nlines\r\n"
      "; a comment\n"
      "# another\n"
      "[Audio]\n"
      "VOLUME = 7 = loud\n"
      "Muted\n"
      "volume = 8\n"
      "   \n"
      "[Audio]\n"
      "Rate=44100\n");
  // The text holds a backslash and an "n", which the reader turns into a line break, while the
  // real "\r" at the end is dropped. Keys above the first header are found without a section.
  EXPECT_EQ(ini.GetValue("top"), "two\nlines");
  EXPECT_EQ(ini.GetValue("rate", "audio"), "44100");
  // A repeated header starts the section again.
  EXPECT_EQ(ini.GetValue("volume", "audio", "none"), "none");
  EXPECT_EQ(ini.GetValue("x", "missing", "none"), "none");
  EXPECT_THAT(ini.GetSections(), ElementsAre("Audio"));
  EXPECT_THAT(ini.GetKeys("nowhere"), IsEmpty());

  // Only the first "=" splits a line. A line without one is a key with an empty value, so the
  // default isn't used, and a blank line becomes a key with an empty name.
  const IniReader first("[A]\nK = 7 = loud\nFlag\n \t\n");
  EXPECT_EQ(first.GetValue("k", "a"), "7 = loud");
  EXPECT_EQ(first.GetValue("flag", "a", "none"), "");
  EXPECT_THAT(first.GetKeys("a"), ElementsAre("K", "Flag", ""));
}

TEST(Parabola, BowsAndStopsAtTheEnds) {
  const engine::Vec2 start{0, 0}, end{10, 0};
  // This variant bows along x: halfway is 5, plus the height 2, gives 7. Past the end the position
  // stops at 10 but the bow goes on: 4 * 2 * 1.5 * (1 - 1.5) = -6, which gives 4.
  EXPECT_EQ(MathParabola::Parabola1(start, end, 2, 0.5F), (engine::Vec2{7, 0}));
  EXPECT_EQ(MathParabola::Parabola1(start, end, 2, 1.5F), (engine::Vec2{4, 0}));
  EXPECT_EQ(MathParabola::Parabola(start, end, 2, 0.5F), (engine::Vec2{5, 2}));
  EXPECT_EQ(MathParabola::Parabola(start, end, 2, 1), end);
}

TEST(JsonArrays, ReadRecordsOrRefuseTheirShape) {
  EXPECT_THAT(JsonHelper::getJsonArray<LevelState>("[]"), IsEmpty());
  EXPECT_THAT(JsonHelper::getJsonArray<LevelState>(R"([{"ind":2,"c":1}])"),
              ElementsAre(LevelState{2, 1, 0, 0}));
  // An object for the array, a number for a record, an index too large for an int, text that
  // breaks off, and no text at all.
  for (const char* json : {"{}", "[1]", R"([{"ind":1e20}])", "[", ""}) {
    EXPECT_ANY_THROW(JsonHelper::getJsonArray<LevelState>(json)) << json;
  }
}

struct Single : SceneSingleton<Single> {
  void InitSingleton() override { ++registrations; }
  int registrations = 0;
};

TEST(SceneSingletons, AreFoundMadeOrRefused) {
  support::TestEngine game;
  Single& made = Single::Instance();
  EXPECT_EQ(made.Owner().Name(), "Single");
  EXPECT_EQ(&Single::Instance(), &made);

  Single& second = engine::Scene::Create("Other").Add<Single>();
  EXPECT_FALSE(second.Enabled());
  EXPECT_TRUE(game.log.Has("There is more than one objects of singletone type 'Single"));

  made.Owner().Destroy();
  // The frame lets the destruction take effect; after it the second object, refused until now,
  // takes the place.
  game.Frame();
  EXPECT_EQ(&Single::Instance(), &second);
}

TEST(LocalizedTexts, FillTheMarkersAndFollowTheLanguage) {
  support::TestEngine game;
  engine::Localization::SetLanguage("en");
  auto& object = engine::Scene::Create("Label");
  auto& shown = object.Add<engine::Text>();
  // A key that isn't in the table is shown as it stands, trimmed, with XXX and YYY filled from the
  // two data fields.
  auto& text = object.Add<LocalizableText>("  NO SUCH KEY XXX of YYY ");
  text.addDataX = "3";
  text.addDataY = "10";
  text.UpdateValue();
  EXPECT_EQ(shown.Value(), "NO SUCH KEY 3 of 10");

  text.value = "MERGE_KEEP_DEVICE";
  text.addDataX = "27";
  game.Frame();
  // No frame runs between the language switch and the check, so these calls alone must bring the
  // new text, even to an inactive label.
  object.SetActive(false);
  engine::Localization::SetLanguage("ru");
  LocalizableText::UpdateAll();
  EXPECT_EQ(shown.Value(), "С устройства: 27");
}

}  // namespace
