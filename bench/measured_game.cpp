/*
 * Runs the game a frame at a time and records what each frame costs: Work covers the frame and its
 * draw list, RunFrame adds painting and pushes one FrameCost, and Take hands the collected costs
 * over. Costs are differences between two readings of the thread's processor clock, less the
 * growth of the hosts' KeepingUpMilliseconds where the frame itself is timed. Two running values
 * tie frames together: the count of drawn but unpainted frames, and the worst work so far with its
 * note. LinkedContent builds a level folder out of hard links, and the functions at the end turn
 * frame costs into plain lists of samples.
 */
#include "bench/measured_game.h"

#include <filesystem>

#include <fmt/core.h>
#include <time.h>

#include "bench/report.h"
#include "engine/graphics/painter.h"
#include "engine/input/input.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

// OpenPopups reports names in this order, and a popup that is missing here is not reported even
// when it is on screen.
constexpr const char* kPopups[] = {"WinPopup",
                                   "ExitPopup",
                                   "RatingPopup",
                                   "TipPopup",
                                   "SocialOfferPopup",
                                   "ComingSoonPopup",
                                   "NoSpacePopup",
                                   "DisconnectPopup",
                                   "MergeDeviceAheadPopup",
                                   "MergeServerAheadPopup",
                                   "PolicyPopup",
                                   "SettingsPopup",
                                   "TutorialPopup"};
// The popups that play may bring up between levels, and the button that puts each away.
constexpr std::pair<const char*, const char*> kInterruptions[] = {
    {"RatingPopup", "RatingPopup/Cancel"},
    {"TipPopup", "TipPopup/Ok"},
    {"SocialOfferPopup", "SocialOfferPopup/Decline"},
    {"ComingSoonPopup", "ComingSoonPopup/Ok"},
};
constexpr char kLevelFolder[] = "trux/5-9b";
constexpr const char* kLevelParts[] = {"_0.jpg", "_1.jpg", "_data.json", "_preview.jpg"};

// Draws the scene into a list of its own, apart from the renderer's, and counts the line commands
// that would be visible: a stroke of no width or a fully transparent top colour does not count.
int CountOutlines() {
  engine::DrawList list;
  engine::Painter::DrawScene(list);
  return static_cast<int>(std::ranges::count_if(list, [](const engine::DrawCommand& command) {
    return command.line && command.stroke > 0 && command.top.a > 0;
  }));
}

// Processor time of the calling thread, in milliseconds.
double ThreadMilliseconds() {
  // This clock stands still while the thread sleeps or waits and leaves out other threads, so it
  // can only be compared with readings from the same thread.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

// The frame's waits for the local hosts are the harness's, for its manual clock: not counted.
bool MeasuredGame::Work() {
  // Taking the hosts' total off both readings leaves only its growth to be subtracted. With the
  // clock at 100 and the total at 20, start is 80; at 112 and 25 afterwards, the share is 112 - 25
  // - 80 = 7 ms.
  const double start = ThreadMilliseconds() - Hosts().KeepingUpMilliseconds();
  TestApp::RunFrame();
  _frameShare = ThreadMilliseconds() - Hosts().KeepingUpMilliseconds() - start;
  return _renderer.Prepare();
}

void MeasuredGame::RunFrame() {
  FrameCost cost;
  const double keepingUp = Hosts().KeepingUpMilliseconds();
  double processor = ThreadMilliseconds();
  Clock::time_point start = Clock::now();
  cost.drawn = Work();
  cost.realWork = MillisecondsSince(start);
  cost.work = ThreadMilliseconds() - processor - (Hosts().KeepingUpMilliseconds() - keepingUp);
  // The cost is already fixed here, so formatting the note and looking up popups do not add to the
  // frame they describe.
  if (cost.work > _worstWork) {
    _worstWork = cost.work;
    _worstNote = fmt::format(
        "{0:.2f} ms, of which {1:.2f} ms the frame and {2:.2f} ms its draw "
        "list, with {3} open{4}",
        cost.work, _frameShare, cost.work - _frameShare, OpenPopups(),
        Shows("Picture1") ? ", in a level" : "");
  }
  // A frame that drew nothing leaves the count alone, as the increment is not reached. With
  // _paintEvery at 3, the third, sixth and ninth drawn frames are painted, and the others keep a
  // paint cost of 0.
  if (cost.drawn && ++_unpainted >= _paintEvery) {
    _unpainted = 0;
    processor = ThreadMilliseconds();
    start = Clock::now();
    const std::vector<engine::PixelRect> areas = _renderer.Paint();
    cost.realPaint = MillisecondsSince(start);
    cost.paint = ThreadMilliseconds() - processor;
    const engine::Bitmap& picture = _renderer.Picture();
    for (const engine::PixelRect& area : areas) {
      // An area of 100 by 50 in a picture of 1000 by 500 adds 0.01. The products are made in
      // double, so they cannot overflow an int, and the lower bound of 1 prevents division by zero
      // for an empty picture.
      cost.painted += static_cast<double>(area.width) * area.height /
                      std::max(1.0, static_cast<double>(picture.width) * picture.height);
    }
  }
  if (_watchOutlines) {
    cost.released =
        std::ranges::any_of(engine::Input::Events(), [](const engine::InputEvent& event) {
          return event.kind == engine::InputEvent::Kind::Release;
        });
    cost.outlines = CountOutlines();
  }
  _frames.push_back(cost);
}

std::string MeasuredGame::OpenPopups() {
  std::string open;
  for (const char* popup : kPopups) {
    if (Shows(popup)) open += (open.empty() ? "" : ", ") + std::string(popup);
  }
  return open.empty() ? "none" : open;
}

// Handles at most one popup per call, the first match in table order, so a caller that wants them
// all gone calls again until it gives false.
bool MeasuredGame::DismissInterruption() {
  for (const auto& [popup, button] : kInterruptions) {
    if (Shows(popup)) {
      Tap(button);
      Advance(1s);
      return true;
    }
  }
  return false;
}

LinkedContent::LinkedContent(int count) {
  const base::Path from = support::TestApp::ContentFolder();
  const base::Path levels = Path() / kLevelFolder;
  std::filesystem::create_directories(levels);
  std::filesystem::create_directories(Path() / "wuj");
  // Hard links need both folders on one file system; otherwise this call throws, and the
  // constructor with it.
  std::filesystem::create_hard_link(from / "wuj/version.json", Path() / "wuj/version.json");
  int built = 0;
  // Levels are counted from 1 up to the first missing data file, so a gap in the numbering hides
  // the levels after it.
  while (std::filesystem::exists(from / kLevelFolder / fmt::format("{0}_data.json", built + 1))) {
    ++built;
  }
  // Besides giving a clear message, this keeps the modulo below from dividing by zero.
  if (built == 0) throw std::runtime_error("The build has made no levels");
  for (int level = 1; level <= count; ++level) {
    // Wraps around the built levels: with 3 built, level 3 links to (2 % 3) + 1 = 3 and level 4 to
    // (3 % 3) + 1 = 1.
    const int source = (level - 1) % built + 1;
    for (const char* part : kLevelParts) {
      std::filesystem::create_hard_link(from / kLevelFolder / fmt::format("{0}{1}", source, part),
                                        levels / fmt::format("{0}{1}", level, part));
    }
  }
  base::WriteFile(levels / "images.json", fmt::format(R"({{"count": {0}}})", count));
}

std::vector<double> WorkOf(const std::vector<FrameCost>& frames) {
  std::vector<double> costs;
  for (const FrameCost& frame : frames) costs.push_back(frame.work);
  return costs;
}

std::vector<double> WholeOf(const std::vector<FrameCost>& frames) {
  std::vector<double> costs;
  for (const FrameCost& frame : frames) costs.push_back(frame.work + frame.paint);
  return costs;
}

std::vector<double> RealWorkOf(const std::vector<FrameCost>& frames) {
  std::vector<double> costs;
  for (const FrameCost& frame : frames) costs.push_back(frame.realWork);
  return costs;
}

std::vector<double> RealWholeOf(const std::vector<FrameCost>& frames) {
  std::vector<double> costs;
  for (const FrameCost& frame : frames) costs.push_back(frame.realWork + frame.realPaint);
  return costs;
}

}  // namespace bench
