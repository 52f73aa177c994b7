// Turns a tap on either picture into a point of the picture, and that into a find or a miss. Main
// thread.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "engine/graphics/camera.h"
#include "engine/ui/touchable.h"
#include "game/foundation/prelude.h"

struct Level;
struct PointModel;
struct Shape;
class LevelController;
class MarksController;
class TutorialLogic;

class DifferenceChecker : public Component {
 public:
  // By the even-odd rule.
  static bool IsPointInsidePolygon(float x, float y, std::span<const PointModel> vertices);

  void OnLevelLoaded();
  void OnTap(const engine::Pointer& touch);
  // From the lower-left corner of a picture's view, to the picture's pixels.
  Vec2 ConvertTap(Vec2 tap) const;
  // The tutorial's guided find. Its particles start at `truePos` on that picture.
  void OnFindClick(int position, Vec2 truePos, int picture);

  Template missTemplate;
  // Its first particle system flies to the counter.
  Template correctTemplate;
  Handle<Object> viewRoot;
  Handle<engine::Camera> cam1;
  std::array<Handle<Object>, 2> tutorialTarget;

 protected:
  void OnStart() override;

 private:
  void CheckClick(Vec2 point);
  void OnFindClick(const Shape& shape);
  void OnMissClick();
  void SpawnMissClick();
  void SpawnCorrectClick(Object& parent);

  std::shared_ptr<Level> _levelData;
  Handle<LevelController> _levelController;
  Handle<MarksController> _marksController;
  Handle<TutorialLogic> _tutorialLogic;
  Handle<Object> _currentTarget;
  Vec2 _currentPos;
  Vec2 _cam1StartPos;
  // Only hinted zones can be found, and nothing is a miss.
  bool _isLocked = false;
};
