// How the benchmark states a figure, and the few measures that its parts share. Each part runs in
// a process of its own and prints its figures as it goes; its exit status says whether they all
// held. Main thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// What a part's exit status means to the program that started it.
enum Status { kMet = 0, kMissed = 1, kBroken = 2 };

// Prints one figure: its name, what was measured, the budget, and whether it holds.
class Report {
 public:
  // `value` and `budget` are shown as they are given; `met` decides the verdict.
  void Figure(std::string_view name, std::string_view value, std::string_view budget, bool met);
  // A figure that cannot be measured here, and why. It counts as neither met nor missed.
  void Unmeasured(std::string_view name, std::string_view budget, std::string_view why);
  // A line under the last figure, on where its time or memory goes.
  void Detail(std::string_view text);

  Status Result() const { return _missed ? kMissed : kMet; }

 private:
  bool _missed = false;
};

// Milliseconds from `since` to now.
inline double MillisecondsSince(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The share `fraction` (0 to 1) of the samples lies at or below the value; 0 for none.
double Percentile(std::vector<double> samples, double fraction);
double Mean(const std::vector<double>& samples);
inline double Worst(const std::vector<double>& samples) {
  return samples.empty() ? 0 : *std::ranges::max_element(samples);
}

// This process's resident memory now, and at its highest so far, in megabytes.
double ResidentMegabytes();
double PeakResidentMegabytes();
// What the allocator has handed out and not had back, in megabytes.
double HeapMegabytes();

// Where the resident memory lies: "12.0 MB in files (code, fonts), 30.1 MB anonymous ...".
std::string ResidentBreakdown();

// Processor time of the whole process, all threads, in seconds.
double ProcessSeconds();

// "12.3 ms", with as many decimals as are given.
std::string Fixed(double value, int decimals, std::string_view unit = {});

}  // namespace bench
