// The parts of the benchmark. Each runs in a process of its own, prints its figures, and gives
// whether they all held. With `quick` it only shows that it runs: its figures then mean little.
#pragma once

#include "bench/report.h"

namespace bench {

struct PartOptions {
  bool quick = false;
  // Without, the game's picture is never painted: for a profiler that is only after the work
  // that comes before.
  bool paint = true;
};

// Ten played levels: frame costs, the frames from a tap to its outline, peak memory, and frames
// drawn at rest.
Status PlayTenLevels(const PartOptions& options);
// Memory from level 10 to level 110.
Status PlayHundredLevels(const PartOptions& options);
// The level list with 100 levels and with 2,500.
Status ScrollLongList(const PartOptions& options);
// Finishing a level and opening the list with 2,500 levels finished.
Status FinishWithLongList(const PartOptions& options);
// The message codecs against a general JSON library.
Status CompareCodecs(const PartOptions& options);
// Requests to the local backend over KCP, in real time.
Status AskOverKcp(const PartOptions& options);
// The figures that need a display: the game and a bare window, each in a process of its own.
Status MeasureWindows(const PartOptions& options);

// What MeasureWindows starts: the game in its window, watched from inside, until it has shown
// what was asked; it prints numbers for its parent to read.
int WatchGameInWindow(const char* what);

}  // namespace bench
