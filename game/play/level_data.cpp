/*
 * Turns the zone file's text into shapes, judges whether a level can be played, and makes the copy
 * that is played. LevelData keeps the parsed zones beside the text they came from, so the text is
 * parsed again only when it has changed. Parsing works out each outline but leaves `points` empty;
 * Level::From() fills them in its own copy.
 */
#include "game/play/level_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/line_renderer.h"
#include "game/foundation/json_helper.h"
#include "game/play/session/picture_view.h"

namespace {

// Leaves room for turning y upside down.
constexpr double kMaxCoordinate = std::numeric_limits<int>::max() - kPictureHeight;
// In pixels.
constexpr float kOutlineTolerance = 1;

}  // namespace

Shape Shape::FromJson(const base::Map& record) {
  Shape shape{JsonHelper::ReadInt(record, "x"), JsonHelper::ReadInt(record, "y"),
              JsonHelper::ReadInt(record, "width"), JsonHelper::ReadInt(record, "height")};
  for (const base::Value& element : base::Convert<base::List>(record["path"])) {
    const auto coordinate = base::Convert<float>(element);
    // Negated so that NaN, for which the comparison is false, is refused too. The bound keeps the
    // later flip within an int: a y near -kMaxCoordinate gives at most kPictureHeight +
    // kMaxCoordinate, the greatest int.
    if (!(std::abs(coordinate) < kMaxCoordinate)) {
      throw base::FormatError("A coordinate of a zone is out of range");
    }
    shape.path.push_back(coordinate);
  }
  // The points go into a helper shape. ExtractPoints() appends, so points left in the result would
  // be doubled by Level::From().
  Shape points{.path = shape.path};
  points.ExtractPoints();
  shape.outline = std::make_shared<const std::vector<engine::Vec2>>(OutlineOf(points.points));
  return shape;
}

void Shape::ExtractPoints() {
  // Fractions are cut off before the flip: (10.5, 20.7) becomes (10, 480). A last number without a
  // partner is ignored here, and IsCorrect() rejects such a path.
  for (std::size_t i = 0; i + 1 < path.size(); i += 2) {
    points.push_back({static_cast<int>(path[i]), kPictureHeight - static_cast<int>(path[i + 1])});
  }
}

// In the space of a mark, which has its origin in the middle of its picture.
std::vector<engine::Vec2> Shape::OutlineOf(const std::vector<PointModel>& points) {
  std::vector<engine::Vec2> positions;
  positions.reserve(points.size());
  for (const PointModel point : points) {
    positions.push_back(PictureView::ToVector(point) - PictureView::kSize / 2);
  }
  return engine::LineRenderer::Simplified(positions, kOutlineTolerance);
}

bool LevelData::IsCorrect() const {
  try {
    const std::vector<Shape>& shapes = Zones();
    const auto hasWholePoints = [](const Shape& shape) { return shape.path.size() % 2 == 0; };
    return shapes.size() >= kMinZones && std::ranges::all_of(shapes, hasWholePoints) && picture1 &&
           picture2;
  } catch (const std::runtime_error&) {
    return false;
  }
}

std::shared_ptr<const LevelData::ReadZones> LevelData::ReadAside(std::string text) {
  try {
    // Parsed before the text is moved into the result; the other order would parse a string
    // already given away.
    std::vector<Shape> shapes = JsonHelper::getJsonArray<Shape>(text);
    return std::make_shared<const ReadZones>(
        ReadZones{.from = std::move(text), .shapes = std::move(shapes)});
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

const std::vector<Shape>& LevelData::Zones() const {
  // Copies of the data may share the old object, so it is replaced and not altered. If parsing
  // throws, the old one stays.
  if (!readZones || readZones->from != jsonLevel) {
    readZones = std::make_shared<const ReadZones>(
        ReadZones{.from = jsonLevel, .shapes = JsonHelper::getJsonArray<Shape>(jsonLevel)});
  }
  return readZones->shapes;
}

Level Level::From(const LevelData& data) {
  // The shapes are copied, so marks such as hasFinded stay with this run and do not reach the
  // shared parsed zones.
  Level level{data.Zones(), data.picture1, data.picture2};
  int index = 0;
  for (Shape& shape : level.shapes) {
    shape.ExtractPoints();
    shape.index = index++;
  }
  return level;
}
