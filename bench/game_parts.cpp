// The figures of the game itself, played by the harness's player on a manual clock. Frame costs are
// real time on this machine; the game's time only moves by a frame at a time.
#include <cstdlib>
#include <functional>
#include <limits>

#include <fmt/core.h>

#include "bench/measured_game.h"
#include "bench/parts.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

// Frame budgets are in milliseconds and memory budgets in megabytes. A figure that equals its
// budget still passes.
constexpr double kWorkP99Budget = 0.5;
constexpr double kWorkWorstBudget = 8;
// The frame that lifts the finger counts as the first, so 1 asks for the outline in that very
// frame.
constexpr int kTapBudget = 1;
constexpr double kPeakBudget = 80;
constexpr double kGrowthBudget = 0.4;
// A ratio, not a time: the mean frame with the long list over the mean frame with 100 levels.
constexpr double kScrollRatioBudget = 1.2;
constexpr double kLongListWorstBudget = 16;

// Long enough for every animation of a screen to end.
constexpr base::Duration kSettling = 3s;
// The report's line on frames at rest says "2 s" in plain text, so the two have to change
// together.
constexpr base::Duration kResting = 2s;
constexpr int kDrags = 5;
constexpr int kPaintEveryInLongRuns = 50;

std::string Milliseconds(double value) { return Fixed(value, value < 10 ? 2 : 1, "ms"); }

// Does a step of play. A popup that comes in between is put away, and `again` carries on from
// where the step stopped.
void Play(MeasuredGame& game, const std::function<void()>& step,
          const std::function<void()>& again = {}) {
  // The first attempt runs `step`; later ones run `again`, or `step` once more when no `again` was
  // given. Up to three failures are forgiven, each only if a popup could be put away. A fourth
  // failure, or one with nothing to dismiss, is thrown on with the list of open popups.
  for (int attempt = 0;; ++attempt) {
    try {
      (attempt == 0 || !again ? step : again)();
      return;
    } catch (const std::exception& error) {
      if (attempt < 3 && game.DismissInterruption()) continue;
      throw std::runtime_error(
          fmt::format("{0}; the popups open: {1}", error.what(), game.OpenPopups()));
    }
  }
}

void StartLevel(MeasuredGame& game) {
  Play(game, [&] { game.Player().StartLevel(); });
}
void Win(MeasuredGame& game) {
  Play(game, [&] { game.Player().Win(); });
}
void Next(MeasuredGame& game) {
  // After an interruption only the wait for the level is taken up again, so the whole step is not
  // played a second time.
  Play(game, [&] { game.Player().Next(); }, [&] { game.Player().WaitForLevel(); });
}
void OpenList(MeasuredGame& game) {
  Play(
      game, [&] { game.Player().OpenList(); },
      [&] {
        // Thrown rather than returned, because Play acts on exceptions alone: this gives it the
        // chance to put away another popup and try again.
        if (!game.WaitForMenu()) throw std::runtime_error("The level list does not show");
      });
}

// The machine's load over the last minute, which the frame times are to be read against.
std::string LoadAverage() {
  double load = 0;
  // getloadavg returns how many samples it filled in. One was asked for, so any other answer means
  // that the load could not be read.
  return getloadavg(&load, 1) == 1 ? Fixed(load, 1) : std::string("unknown");
}

// How the frames of one stretch of play fare against the budgets.
void DetailStretch(Report& report, std::string_view name, const std::vector<FrameCost>& frames,
                   double limit) {
  const std::vector<double> work = WorkOf(frames);
  // Strictly over, in keeping with the budgets: a frame that costs exactly the limit is not
  // counted.
  const auto over = std::ranges::count_if(work, [limit](double cost) { return cost > limit; });
  report.Detail(fmt::format(
      "{0}: {1} frames, {2} over {3}; 99th percentile {4}, worst {5}; in "
      "real time {6} and {7}",
      name, frames.size(), over, Milliseconds(limit), Milliseconds(Percentile(work, 0.99)),
      Milliseconds(Worst(work)), Milliseconds(Percentile(RealWorkOf(frames), 0.99)),
      Milliseconds(Worst(RealWorkOf(frames)))));
}

// What the painting after the budgeted work costs.
void DetailPainting(Report& report, const std::vector<FrameCost>& frames) {
  const auto drawn = std::ranges::count_if(frames, &FrameCost::drawn);
  report.Detail(
      fmt::format("{0} of the frames drew; with the painting that follows, a frame "
                  "costs a mean of {1} and at worst {2}; the machine's load was {3}",
                  drawn, Milliseconds(Mean(WholeOf(frames))), Milliseconds(Worst(WholeOf(frames))),
                  LoadAverage()));
}

// Frames from the one that lifts the finger to the first that shows the new outline, both
// counted; none when it never shows.
std::optional<int> FramesToOutline(const std::vector<FrameCost>& frames) {
  // The release may not be the first frame, since the frames before it give the number of outlines
  // to compare with. An empty list ends here too, as begin and end are then the same.
  const auto release = std::ranges::find_if(frames, &FrameCost::released);
  if (release == frames.begin() || release == frames.end()) return std::nullopt;
  const int before = frames.front().outlines;
  const auto shown = std::ranges::find_if(
      frames, [before](const FrameCost& frame) { return frame.outlines > before; });
  if (shown == frames.end()) return std::nullopt;
  // With the release at index 4, an outline first seen at index 4 gives 1 and at index 6 gives 3.
  // One that shows before the release would give zero or less, and is raised to 1.
  return static_cast<int>(std::max<std::ptrdiff_t>(shown - release + 1, 1));
}

int DrawnWhileResting(MeasuredGame& game) {
  // The frames of the settling are taken and dropped, so that the end of an animation does not
  // count as drawing at rest.
  game.Advance(kSettling);
  game.Take();
  game.Advance(kResting);
  const std::vector<FrameCost> frames = game.Take();
  return static_cast<int>(std::ranges::count_if(frames, &FrameCost::drawn));
}

struct ScrollCost {
  // Mean of whole frames, painting included, and of the work before it.
  double whole = 0;
  double work = 0;
  // The first cell in sight when the list has been dragged towards its end.
  int firstShown = 0;
};

// Tries the levels upwards from 1, so the answer is the lowest one in sight. Levels start at 1,
// which leaves 0 free to mean that none shows.
int FirstShownLevel(MeasuredGame& game, int levels) {
  for (int level = 1; level <= levels; ++level) {
    if (game.Shows(fmt::format("LevelList/Level{0}", level))) return level;
  }
  return 0;
}

// The frames that drag the level list towards its end and back, each drag left to settle.
ScrollCost Scroll(int levels, int drags) {
  // Declared before the game, which is given its path, so that it is destroyed only after the
  // game.
  const LinkedContent content(levels);
  MeasuredGame game({.level = 10, .content = content.Path()});
  if (!game.WaitForMenu()) throw std::runtime_error("The level list does not show");
  game.Advance(kSettling);
  const engine::Object& grid = base::Require(game.Visible("LevelList/Grid"), "The level list");
  const engine::Rect rect = grid.WorldRect();
  const engine::Vec2 middle = rect.Center();
  // A drag covers a quarter of the list's height: 200 for a list 800 high. Starting from the
  // middle, it stays inside the list in both directions.
  const engine::Vec2 reach{0, (rect.max.y - rect.min.y) / 4};
  // Drops the frames of the start and the settling, so that the means below hold scrolling alone.
  game.Take();
  ScrollCost cost;
  for (const float way : {1.0F, -1.0F}) {
    for (int drag = 0; drag < drags; ++drag) {
      game.Drag(middle, middle + reach * way);
      game.Advance(500ms);
    }
    // The turning point: the first level in sight is read here, at the farthest reach, before the
    // drags go back.
    if (way > 0) {
      const std::vector<FrameCost> frames = game.Take();
      cost.firstShown = FirstShownLevel(game, levels);
      // Each direction weighs one half, however many frames it took: means of 4 ms out and 6 ms
      // back give 5 ms.
      cost.whole += Mean(WholeOf(frames)) / 2;
      cost.work += Mean(WorkOf(frames)) / 2;
    }
  }
  const std::vector<FrameCost> back = game.Take();
  cost.whole += Mean(WholeOf(back)) / 2;
  cost.work += Mean(WorkOf(back)) / 2;
  return cost;
}

}  // namespace

// Judges the processor time of the work before painting; the cost of painting is only told as a
// detail. The stretches are cut by calls of Take, so a new step of play has to go on the right
// side of them to land in the right figure.
Status PlayTenLevels(const PartOptions& options) {
  Report report;
  const int levels = options.quick ? 2 : 10;
  MeasuredGame game({.level = 1});
  // An interval this long stands for never painting within the run.
  if (!options.paint) game.PaintEvery(std::numeric_limits<int>::max());
  StartLevel(game);
  // The start of the first level is left out of both the frame costs and the note on the costliest
  // frame.
  game.Take();
  game.ForgetWorstFrame();

  game.WatchOutlines(true);
  game.Player().Find();
  // Longer than the budget of one frame, so that a late outline is still found and reported with
  // its count instead of as "never".
  game.Advance(200ms);
  game.WatchOutlines(false);
  std::vector<FrameCost> frames = game.Take();
  const std::optional<int> toOutline = FramesToOutline(frames);

  std::vector<FrameCost> starting;
  // The frames of the first find belong to play as well, so they count in the percentile and not
  // only in the figure for the tap.
  std::vector<FrameCost> playing = frames;
  for (int level = 0; level < levels; ++level) {
    // The first level is open already, with one find made, so ten levels take ten wins but only
    // nine steps to a next level.
    if (level > 0) {
      Next(game);
      std::ranges::move(game.Take(), std::back_inserter(starting));
    }
    Win(game);
    game.ForgetLog();
    std::ranges::move(game.Take(), std::back_inserter(playing));
  }
  frames = playing;
  frames.insert(frames.end(), starting.begin(), starting.end());

  const double p99 = Percentile(WorkOf(frames), 0.99);
  const double worst = Worst(WorkOf(frames));
  report.Figure(fmt::format("main-thread CPU time per frame, {0} levels, 99th percentile", levels),
                Milliseconds(p99), Milliseconds(kWorkP99Budget), p99 <= kWorkP99Budget);
  report.Figure("main-thread CPU time per frame, worst frame", Milliseconds(worst),
                Milliseconds(kWorkWorstBudget), worst <= kWorkWorstBudget);
  DetailStretch(report, "playing, from the first find to the win popup", playing, kWorkP99Budget);
  DetailStretch(report, "the win popup's next until the level takes taps", starting,
                kWorkP99Budget);
  DetailPainting(report, frames);
  report.Detail("the costliest frame: " + game.WorstFrameNote());

  report.Figure("frames from a tap to its outline",
                toOutline ? std::to_string(*toOutline) : std::string("never"),
                std::to_string(kTapBudget), toOutline && *toOutline <= kTapBudget);

  // Read before the steps to the next level and the menu further down, so the peak covers the
  // levels named in the figure and no more.
  const double peak = PeakResidentMegabytes();
  report.Figure(fmt::format("peak memory over {0} levels, software renderer", levels),
                Fixed(peak, 1, "MB"), Fixed(kPeakBudget, 0, "MB"), peak <= kPeakBudget);
  report.Detail(fmt::format("resident now {0}, of which the allocator holds {1} in use; {2}",
                            Fixed(ResidentMegabytes(), 1, "MB"), Fixed(HeapMegabytes(), 1, "MB"),
                            ResidentBreakdown()));

  // With no painting, a count of drawn frames would come out as zero whatever the game does, so
  // the figure is given as unmeasured rather than as met.
  if (!options.paint) {
    report.Unmeasured("frames drawn at rest", "0; 0", "nothing is painted in this run");
    return report.Result();
  }
  // The last win left its popup open; this goes on to a fresh level to rest in.
  Next(game);
  const int inLevel = DrawnWhileResting(game);
  OpenList(game);
  const int inMenu = DrawnWhileResting(game);
  report.Figure("frames drawn in 2 s of a level at rest; of the menu at rest",
                fmt::format("{0}; {1}", inLevel, inMenu), "0; 0", inLevel == 0 && inMenu == 0);
  return report.Result();
}

Status PlayHundredLevels(const PartOptions& options) {
  Report report;
  const int levels = options.quick ? 3 : 100;
  MeasuredGame game({.level = 9});
  // Painting one frame in 50 keeps a run of a hundred levels short while the drawing code still
  // takes part.
  game.PaintEvery(kPaintEveryInLongRuns);
  StartLevel(game);
  Win(game);
  game.ForgetLog();
  // Read after level 9 has been won, so that what the game loads once for its first level is not
  // taken for growth.
  const double startResident = ResidentMegabytes();
  const double startHeap = HeapMegabytes();
  for (int level = 0; level < levels; ++level) {
    Next(game);
    Win(game);
    game.ForgetLog();
    // The costs are not used here. They are taken and dropped so that the benchmark's own records
    // do not pile up and pass for the game's growth.
    game.Take();
  }
  // A mean over the run: 30 MB more after 100 levels is 0.3 MB a level, within the budget. Memory
  // given back along the way lowers it, and it can be negative.
  const double growth = (ResidentMegabytes() - startResident) / levels;
  const double heapGrowth = (HeapMegabytes() - startHeap) / levels;
  report.Figure(fmt::format("memory growth from level 10 to level {0}, per level", 10 + levels),
                Fixed(growth, 3, "MB"), Fixed(kGrowthBudget, 1, "MB"), growth <= kGrowthBudget);
  report.Detail(
      fmt::format("resident {0} at level 10, {1} at level {2}; the allocator's share "
                  "grew by {3} a level",
                  Fixed(startResident, 1, "MB"), Fixed(ResidentMegabytes(), 1, "MB"), 10 + levels,
                  Fixed(heapGrowth, 3, "MB")));
  return report.Result();
}

Status ScrollLongList(const PartOptions& options) {
  Report report;
  const int drags = options.quick ? 1 : kDrags;
  const int longCount = options.quick ? 300 : 2500;
  // Short, long, short again: the second short run shows how much the first one warmed up.
  const ScrollCost shortList = Scroll(100, drags);
  const ScrollCost longList = Scroll(longCount, drags);
  const ScrollCost shortAgain = Scroll(100, drags);
  // Divides by the faster of the two short runs, which is the stricter choice: 5.5 ms against 6 ms
  // and 5 ms gives 1.1 times.
  const double ratio = longList.whole / std::min(shortList.whole, shortAgain.whole);
  report.Figure(fmt::format("scrolling {0} levels, frame cost over that of 100", longCount),
                Fixed(ratio, 2, "times"), Fixed(kScrollRatioBudget, 1, "times"),
                ratio <= kScrollRatioBudget);
  report.Detail(
      fmt::format("mean frame, painting included: {0} with {1} levels; {2} and {3} "
                  "with 100",
                  Milliseconds(longList.whole), longCount, Milliseconds(shortList.whole),
                  Milliseconds(shortAgain.whole)));
  report.Detail(fmt::format(
      "before painting: {0} against {1} and {2}, {3} times; dragged down "
      "to level {4} of {5} and level {6} of 100",
      Milliseconds(longList.work), Milliseconds(shortList.work), Milliseconds(shortAgain.work),
      Fixed(longList.work / std::min(shortList.work, shortAgain.work), 2), longList.firstShown,
      longCount, shortList.firstShown));
  return report.Result();
}

Status FinishWithLongList(const PartOptions& options) {
  Report report;
  const int finished = options.quick ? 300 : 2500;
  // Twenty levels more than are finished, so that there is a level to go on to after the win.
  const LinkedContent content(finished + 20);
  MeasuredGame game({.level = finished, .content = content.Path()});
  StartLevel(game);
  game.Advance(kSettling);
  // Only two stretches are kept, the win and the opening of the list, each with its settling. The
  // starts of levels before and between them are taken and dropped.
  game.Take();
  Win(game);
  game.Advance(kSettling);
  const std::vector<FrameCost> finishing = game.Take();
  Next(game);
  game.Advance(kSettling);
  game.Take();
  OpenList(game);
  game.Advance(kSettling);
  const std::vector<FrameCost> opening = game.Take();

  // Painting is included here, unlike in the figures of PlayTenLevels, so this is judged against a
  // budget of its own.
  const double worstFinish = Worst(WholeOf(finishing));
  const double worstOpen = Worst(WholeOf(opening));
  const double worst = std::max(worstFinish, worstOpen);
  report.Figure(
      fmt::format("finishing a level and opening the list, {0} finished, worst frame", finished),
      Milliseconds(worst), Milliseconds(kLongListWorstBudget), worst <= kLongListWorstBudget);
  report.Detail(fmt::format("worst frame, painting included: {0} finishing, {1} opening the list",
                            Milliseconds(worstFinish), Milliseconds(worstOpen)));
  std::vector<FrameCost> both = finishing;
  both.insert(both.end(), opening.begin(), opening.end());
  // The result is dereferenced below, so `both` must hold at least one frame.
  const auto costliest = std::ranges::max_element(
      both, {}, [](const FrameCost& frame) { return frame.work + frame.paint; });
  // `painted` is a share of the window from 0 to 1, so 0.25 is printed as 25%.
  report.Detail(
      fmt::format("in the costliest frame, the work before painting took {0} and "
                  "painting {1}, over {2}% of the window",
                  Milliseconds(costliest->work), Milliseconds(costliest->paint),
                  Fixed(costliest->painted * 100, 0)));
  // Real time far above the processor time, with a high load beside it, points to a busy machine
  // rather than to a slow game.
  report.Detail(
      fmt::format("before painting: {0} finishing, {1} opening the list; in real time, "
                  "painting included, {2} and {3} with the machine's load at {4}",
                  Milliseconds(Worst(WorkOf(finishing))), Milliseconds(Worst(WorkOf(opening))),
                  Milliseconds(Worst(RealWholeOf(finishing))),
                  Milliseconds(Worst(RealWholeOf(opening))), LoadAverage()));
  return report.Result();
}

}  // namespace bench
