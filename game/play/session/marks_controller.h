// Gives every zone an outline on each picture, and flies hints to them. Main thread.
#pragma once

#include <vector>

#include "game/foundation/prelude.h"

namespace engine {
class LineRenderer;
}
class Mark;

class MarksController : public Component {
 public:
  void OnLevelLoaded();
  void ShowMark(int zone);
  void ShowHint(int zone);

  Template markTemplate;
  // The pictures in the cameras' world.
  Handle<Object> pic1;
  Handle<Object> pic2;
  // Their views on screen.
  Handle<Object> raw1;
  Handle<Object> raw2;
  // The hint's flight: what flies, under which object, and from where.
  Template particle;
  Handle<Object> rootView;
  Handle<Object> buttonPos;

 protected:
  void OnStart() override;

 private:
  void InitMark(std::vector<Vec2> outline, Object& parent, int index);
  // A line of the mark template on `outline`, not yet a mark.
  engine::LineRenderer& NewMark(std::vector<Vec2> outline, Object& parent);
  void StartMark(Object& object, int index);
  void DestroyMarks();
  void StartParticles(std::size_t mark, const Object& image);
  Vec2 GetFirstPointPos(std::size_t mark) const;
  Routine HintRoutine(Handle<Object> flyer, Handle<Object> target, std::size_t mark);

  // Zone i has 2i on the first picture and 2i + 1 on the second.
  std::vector<Handle<Mark>> _marks;
  std::vector<Handle<Object>> _flyers;
};
