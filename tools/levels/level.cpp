/*
 * Derives a level's theme and difficulty from its number, then tries seeds until a puzzle passes
 * the fairness check. PlanLevel holds the difficulty curve; MakeLevel builds the scene, makes the
 * puzzle, encodes it and judges the decoded files. Randomness comes only from seeds computed from
 * the number, so levels can be made in any order.
 */
#include "tools/levels/level.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/levels/zones.h"

namespace levels {
namespace {

// Also spaces the seeds, so changing it changes the seeds of the levels.
constexpr int kAttempts = 40;
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 200;

// Every round shows each theme once. The halves are shuffled apart, so that a theme which ends one
// round cannot open the next.
const Theme& ThemeOf(int round, int position) {
  std::vector<const Theme*> order;
  for (const Theme& theme : Themes()) order.push_back(&theme);
  if (round > 0) {
    // Seeded by the round alone, so the levels of one round agree on the order without sharing
    // state.
    Dice dice(round);
    const std::span all(order);
    for (auto half : {all.first(all.size() / 2), all.subspan(all.size() / 2)}) dice.Shuffle(half);
  }
  return *order[position];
}

Image Preview(const Image& picture) {
  Image preview(kPreviewWidth, kPreviewHeight);
  // The picture is drawn one pixel past each border, so its own edge falls outside the preview.
  Canvas(preview).Draw(picture, Box{0, 0, kPreviewWidth, kPreviewHeight}.Grown(1));
  return preview;
}

}  // namespace

LevelPlan PlanLevel(int number) {
  const int themes = static_cast<int>(Themes().size());
  const int round = (number - 1) / themes;
  // Runs from 0 at the first level to 1 at the last and stays there for higher numbers.
  const double progress = std::min(1.0, (number - 1.0) / (kLevelCount - 1));
  const double subtlety = std::pow(progress, 0.75);
  // Level 1 gets 5 differences of 620 to 7000 pixels. The last level gets 220 to 1700 pixels and 5
  // + 6 = 11 differences, capped at 10; ten are first reached at level 95. The square root makes
  // strength fall fastest in the early levels.
  return {
      .theme = &ThemeOf(round, (number - 1) % themes),
      .visit = round,
      .fullness = std::lerp(1.0, 1.5, subtlety),
      .difficulty = {.differences = std::min(10, 5 + static_cast<int>(6 * subtlety)),
                     .leastStrength =
                         static_cast<int>(std::lerp(620.0, 220.0, std::sqrt(subtlety))),
                     .mostStrength =
                         static_cast<int>(std::lerp(7000.0, 1700.0, std::sqrt(subtlety))),
                     .subtlety = subtlety,
                     .tutorial = number == 1},
  };
}

Level MakeLevel(int number, Glyphs& glyphs) {
  const LevelPlan plan = PlanLevel(number);
  std::string fault;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Level 1 uses seeds 40 to 79 and level 2 uses 80 to 119, so no two levels share one.
    const auto seed = static_cast<uint32_t>(number * kAttempts + attempt);
    const Scene scene(*plan.theme, plan.visit, plan.fullness, seed, glyphs);
    // A different seed from the scene's, so that choosing differences does not replay the throws
    // that laid out the scene.
    Dice dice(~seed);
    const std::optional<Puzzle> puzzle = MakePuzzle(scene, plan.difficulty, glyphs, dice);
    if (!puzzle) {
      fault = "no room for its differences";
      continue;
    }
    const std::array files{EncodeJpeg(puzzle->pictures[0]), EncodeJpeg(puzzle->pictures[1])};
    // Judges the pictures after a round trip through JPEG, because the compression itself alters
    // pixels.
    const auto unfairness =
        FindUnfairness(DecodeJpeg(files[0]), DecodeJpeg(files[1]), puzzle->zones);
    if (!unfairness) {
      return {files, EncodeJpeg(Preview(puzzle->pictures[0])), puzzle->zones, puzzle->kinds};
    }
    // Only the reason of the last attempt reaches the exception.
    fault = *unfairness;
  }
  throw std::runtime_error(fmt::format("level {} ({}): {}", number, plan.theme->name, fault));
}

// Writes a JSON array with one record per zone, rounded to whole pixels. The path is flat: the
// triangle (10, 20), (30, 20), (10, 50) becomes 10,20,30,20,10,50 with x 10, y 20, width 20 and
// height 30.
std::string ZoneFile(const std::vector<Polygon>& zones) {
  std::vector<std::string> records;
  for (const Polygon& zone : zones) {
    std::vector<double> path;
    for (const Point& point : zone) path.insert(path.end(), {point.x, point.y});
    const Box box = Bounds(zone);
    records.push_back(
        fmt::format(R"({{"x":{:.0f},"y":{:.0f},"width":{:.0f},"height":{:.0f},"path":[{:.0f}]}})",
                    box.left, box.top, box.Width(), box.Height(), fmt::join(path, ",")));
  }
  return fmt::format("[{}]\n", fmt::join(records, ",\n"));
}

}  // namespace levels
