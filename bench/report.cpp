/*
 * Prints the benchmark's figures as aligned lines and takes the measures behind them: percentiles
 * and means of samples, and memory and processor time as the kernel and the C library count them.
 * Report remembers only whether some figure missed its budget, and Result turns that into the
 * part's status. The memory functions read /proc and mallinfo2 afresh on each call and keep
 * nothing between calls.
 */
#include "bench/report.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>

#include <fmt/core.h>
#include <malloc.h>
#include <sys/resource.h>

namespace bench {
namespace {

// These are least widths: longer text is not cut but pushes the columns after it to the right.
constexpr int kNameWidth = 58;
constexpr int kValueWidth = 14;
constexpr int kBudgetWidth = 22;

// A line of /proc/self/status, such as "VmHWM", in megabytes.
double StatusMegabytes(std::string_view key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon must follow the key directly, so a key that is only the start of a longer name
    // does not match. From "VmHWM:   20480 kB", stod skips the blanks, stops at the unit and gives
    // 20480, which becomes 20 MB.
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
      return std::stod(line.substr(key.size() + 1)) / 1024;
    }
  }
  return 0;
}

}  // namespace

void Report::Figure(std::string_view name, std::string_view value, std::string_view budget,
                    bool met) {
  // Once set, this stays set: a later figure that is met does not undo a miss.
  if (!met) _missed = true;
  fmt::print("{0:<{1}} {2:>{3}}   budget {4:<{5}} {6}\n", name, kNameWidth, value, kValueWidth,
             budget, kBudgetWidth, met ? "met" : "MISSED");
  // Output to a pipe or a file is held back in a buffer; flushing shows each figure at once, even
  // if the part dies later.
  std::fflush(stdout);
}

void Report::Unmeasured(std::string_view name, std::string_view budget, std::string_view why) {
  fmt::print("{0:<{1}} {2:>{3}}   budget {4:<{5}} not measured: {6}\n", name, kNameWidth, "-",
             kValueWidth, budget, kBudgetWidth, why);
  std::fflush(stdout);
}

void Report::Detail(std::string_view text) {
  fmt::print("    {0}\n", text);
  std::fflush(stdout);
}

// Uses the nearest rank, so the result is one of the samples and not a value between two. For ten
// samples, 0.95 gives rank ceil(9.5) = 10, the largest, and 0.5 gives rank 5, the lower of the
// middle two. The samples come by value because they are sorted here.
double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::ranges::sort(samples);
  const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
  const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

double Mean(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double ResidentMegabytes() { return StatusMegabytes("VmRSS"); }
double PeakResidentMegabytes() { return StatusMegabytes("VmHWM"); }

std::string ResidentBreakdown() {
  std::ifstream maps("/proc/self/smaps");
  double files = 0;
  double heap = 0;
  double anonymous = 0;
  // Points at the total that the current mapping belongs to; null until the first mapping line has
  // been read.
  double* current = nullptr;
  for (std::string line; std::getline(maps, line);) {
    if (line.starts_with("Rss:")) {
      if (current) *current += std::stod(line.substr(4)) / 1024;
      continue;
    }
    // A mapping's first line: address range, permissions, offset, device, inode, path.
    if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
        line.find('-') > line.find(' ')) {
      // Some field names, such as AnonHugePages, also begin with a hexadecimal digit. They have no
      // hyphen before their first space, which tells them from an address range.
      continue;
    }
    const std::size_t path = line.find_first_of("/[", line.find(' '));
    if (path == std::string::npos) {
      current = &anonymous;
    } else if (line[path] == '/') {
      current = &files;
    } else {
      // Other bracketed names, such as [stack], count as anonymous.
      current = line.compare(path, 6, "[heap]") == 0 ? &heap : &anonymous;
    }
  }
  return fmt::format(
      "{0:.1f} MB mapped from files (code, libraries, fonts), {1:.1f} MB of the "
      "main heap, {2:.1f} MB other anonymous memory (threads' heaps and stacks, "
      "large blocks)",
      files, heap, anonymous);
}

double HeapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  // Blocks that the allocator maps on their own are not part of uordblks, so hblkhd is added to
  // it.
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double ProcessSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string Fixed(double value, int decimals, std::string_view unit) {
  return unit.empty() ? fmt::format("{0:.{1}f}", value, decimals)
                      : fmt::format("{0:.{1}f} {2}", value, decimals, unit);
}

}  // namespace bench
