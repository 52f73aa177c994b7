// A level's content: two pictures of one scene, and the zones in which they differ. Main thread.
//
// The zone file is a JSON array of {"x", "y", "width", "height", "path"}, in pixels from the
// picture's top-left corner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "engine/graphics/texture.h"

inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 500;

// In pixels from the picture's bottom-left corner.
struct PointModel {
  bool operator==(const PointModel&) const = default;

  int x = 0;
  int y = 0;
};

// One difference.
struct Shape {
  // Throws for a zone without a path, and for a coordinate that does not fit an int.
  static Shape FromJson(const base::Map& record);

  // Appends the vertices of `path` to `points`.
  void ExtractPoints();
  // The line that the marks draw round `points`.
  static std::vector<engine::Vec2> OutlineOf(const std::vector<PointModel>& points);

  // The bounding box and the polygon (x0, y0, x1, y1, ...) as the file has them.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<float> path;

  std::vector<PointModel> points;
  // OutlineOf() the path's points, worked out by FromJson(), which runs where the zones are read;
  // null for a zone made otherwise.
  std::shared_ptr<const std::vector<engine::Vec2>> outline;
  bool hasFinded = false;
  bool hinted = false;
  // Its place in the file.
  int index = 0;
};

// The content as it was loaded.
struct LevelData {
  static constexpr std::size_t kMinZones = 5;

  // Zones read from a text, and the text.
  struct ReadZones {
    std::string from;
    std::vector<Shape> shapes;
  };
  // Any thread. Null unless the zones can be read.
  static std::shared_ptr<const ReadZones> ReadAside(std::string text);

  const std::string& GetLevelJson() const { return jsonLevel; }
  const engine::TexturePtr& GetFirstPicture() const { return picture1; }
  const engine::TexturePtr& GetSecondPicture() const { return picture2; }

  // All three parts are there.
  bool IsCompleted() const { return !jsonLevel.empty() && picture1 && picture2; }
  // It can be played.
  bool IsCorrect() const;
  // The zones of jsonLevel, read once for each text: the check on arrival reads them, and the
  // start of the level takes them from there. Throws unless the text can be read.
  const std::vector<Shape>& Zones() const;

  std::string name;
  std::string jsonLevel;
  engine::TexturePtr picture1;
  engine::TexturePtr picture2;
  // The content number, which names its files: the picture index plus one.
  int levelInd = 0;

  // What Zones() or the loader last read, and from which text. Copies share it; a copy given a
  // new text reads that anew.
  mutable std::shared_ptr<const ReadZones> readZones;
};

// The content in play, made anew at every start.
struct Level {
  // Throws unless the zone file can be read.
  static Level From(const LevelData& data);

  std::vector<Shape> shapes;
  engine::TexturePtr picture1;
  engine::TexturePtr picture2;
};
