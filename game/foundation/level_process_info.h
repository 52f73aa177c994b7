// The record of a level's finds, in the order they were made. The level session fills it, and the
// analytics hub reports it when the level ends. Main thread.
#pragma once

#include <cstddef>
#include <vector>

struct ZoneItem {
  // The zone found; -1 until this find has happened.
  int zoneInd = -1;
  int zoneTime = -1;
  // 2 when a hint led to this find, 0 when none did.
  int zoneHint = -1;
};

struct LevelProcessInfo {
  explicit LevelProcessInfo(std::size_t zones = 0) : levelProcessInfo(zones) {}

  std::vector<ZoneItem> levelProcessInfo;
};
