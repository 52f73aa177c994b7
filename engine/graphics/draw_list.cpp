#include "engine/graphics/draw_list.h"

#include <algorithm>

namespace engine {
namespace {

// Painting an area has a cost of its own, worth about this many pixels.
constexpr float kAreaOverhead = 2500;

float PixelCount(const Rect& rect) { return rect.Width() * rect.Height(); }

void AddArea(std::vector<Rect>& areas, Rect added) {
  for (auto area = areas.begin(); area != areas.end();) {
    const Rect both = area->Including(added.min).Including(added.max);
    if (PixelCount(both) > PixelCount(*area) + PixelCount(added) + kAreaOverhead) {
      ++area;
      continue;
    }
    added = both;
    areas.erase(area);
    area = areas.begin();
  }
  areas.push_back(added);
}

}  // namespace

Rect DrawCommand::Bounds() const {
  const float reach = line ? stroke / 2 : blur / 2;
  return toWindow.Bounds(rect.Grown(reach)).Grown(1).Intersection(clip.rect.Grown(0.5F));
}

// Commands that are in both lists in the same order paint the same; all others are changes.
std::vector<Rect> ChangedAreas(const DrawList& before, const DrawList& after) {
  std::vector<Rect> areas;
  auto next = before.begin();
  const auto passOver = [&](DrawList::const_iterator stop) {
    for (; next != stop; ++next) AddArea(areas, next->Bounds());
  };
  for (const DrawCommand& command : after) {
    const auto same = std::find(next, before.end(), command);
    if (same == before.end()) {
      AddArea(areas, command.Bounds());
    } else {
      passOver(same);
      ++next;
    }
  }
  passOver(before.end());
  return areas;
}

}  // namespace engine
