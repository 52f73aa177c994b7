// The whole game on the harness's frame loop, drawn after every frame as the window draws it, with
// what each frame costs the main thread. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "tests/support/game/test_app.h"

namespace bench {

// What one frame cost the main thread, in milliseconds of its processor time, which the machine's
// other work does not change; and in real time, which it does.
struct FrameCost {
  // The frame itself and the making of its draw list: all that comes before the list is painted
  // and handed on.
  double work = 0;
  // Painting what changed into the window's picture.
  double paint = 0;
  double realWork = 0;
  double realPaint = 0;
  bool drawn = false;
  // The share of the window that was painted, 0 to 1.
  double painted = 0;
  // Whether a finger was lifted in this frame, and how many outlines its draw list holds. Only
  // while outlines are watched.
  bool released = false;
  int outlines = 0;
};

class MeasuredGame : public support::TestApp {
 public:
  // With the game's own worker threads, so that what they do stays off the frames.
  explicit MeasuredGame(Options options) : TestApp(WithWorkers(std::move(options))) {}

  // The frames since the last call.
  std::vector<FrameCost> Take() { return std::exchange(_frames, {}); }
  // Counting outlines makes a second draw list each frame, so it is only done when asked.
  void WatchOutlines(bool watch) { _watchOutlines = watch; }
  // Paints only every `frames`th frame that changed, with all that changed since: for long runs
  // where the cost of a frame does not matter but the memory that drawing holds does.
  void PaintEvery(int frames) { _paintEvery = frames; }
  // Names the popups that are open, for a part that stops where it did not expect to.
  std::string OpenPopups();
  // Closes a popup that a long run of play brings up now and then, such as the rating's or a
  // tip's; false when none is open.
  bool DismissInterruption();
  // What was on screen after the costliest frame before painting so far, and what it cost.
  const std::string& WorstFrameNote() const { return _worstNote; }
  void ForgetWorstFrame() { _worstWork = 0; }
  // The log is kept in memory for the harness; a long run forgets it now and then.
  void ForgetLog() { log.Clear(); }

 protected:
  void RunFrame() override;

 private:
  static Options WithWorkers(Options options) {
    options.workers = base::Runtime::Options{}.workers;
    return options;
  }
  // What a frame costs before painting; the profiler is pointed at this. True when it drew.
  bool Work();

  engine::Renderer _renderer;
  std::vector<FrameCost> _frames;
  bool _watchOutlines = false;
  int _paintEvery = 1;
  double _worstWork = 0;
  // What the last frame took before its draw list was made.
  double _frameShare = 0;
  std::string _worstNote;
  int _unpainted = 0;
};

// A folder of content that the hosts can serve, with `count` levels. The build's levels are
// linked into it, over and over, so that it costs no copies.
class LinkedContent {
 public:
  explicit LinkedContent(int count);
  const base::Path& Path() const { return _folder.Path(); }

 private:
  support::TempDir _folder;
};

// Processor time of each frame before painting, and with it; then the same in real time.
std::vector<double> WorkOf(const std::vector<FrameCost>& frames);
std::vector<double> WholeOf(const std::vector<FrameCost>& frames);
std::vector<double> RealWorkOf(const std::vector<FrameCost>& frames);
std::vector<double> RealWholeOf(const std::vector<FrameCost>& frames);

}  // namespace bench
