#include "game/play/session/marks_controller.h"

#include "engine/graphics/tween.h"
#include "game/foundation/math_parabola.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/mark.h"

namespace {

constexpr int kFlightSteps = 10;
constexpr float kFlightBow = -200;
constexpr float kFlightSecondsPerUnit = 0.0004F;

}  // namespace

void MarksController::OnStart() {
  LevelController& controller = base::Require(Scene::Find<LevelController>(), "The level session");
  controller.OnLevelEnded += {this, [this](bool) { DestroyMarks(); }};
  controller.OnLevelReloaded += {this, &MarksController::DestroyMarks};
  controller.OnLevelExit += {this, &MarksController::DestroyMarks};
}

// Both pictures show one outline, which was worked out where the zones were read.
void MarksController::OnLevelLoaded() {
  DestroyMarks();
  const std::vector<Shape>& zones =
      base::Require(LevelLoader::Instance().GetLevelData(), "The level").shapes;
  _marks.reserve(2 * zones.size());
  for (const Shape& zone : zones) {
    std::vector<Vec2> outline = zone.outline ? *zone.outline : Shape::OutlineOf(zone.points);
    if (outline.size() > Mark::kLongestOpenOutline) outline.back() = outline.front();
    InitMark(outline, *pic1, zone.index);
    InitMark(std::move(outline), *pic2, zone.index);
  }
}

void MarksController::InitMark(std::vector<Vec2> outline, Object& parent, int index) {
  StartMark(NewMark(std::move(outline), parent).Owner(), index);
}

engine::LineRenderer& MarksController::NewMark(std::vector<Vec2> outline, Object& parent) {
  auto& line = parent.AddChild("Mark", markTemplate).Get<engine::LineRenderer>();
  line.SetWidth(0);
  line.SetPositions(std::move(outline));
  return line;
}

void MarksController::StartMark(Object& object, int index) {
  auto& mark = object.Get<Mark>();
  mark.index = index;
  mark.SetStartPoint();
  _marks.emplace_back(mark);
}

// A hint that is still in the air goes too, or it would land on a mark of the next level.
void MarksController::DestroyMarks() {
  StopAllRoutines();
  for (const Handle<Object>& flyer : std::exchange(_flyers, {})) {
    if (flyer) flyer->Destroy();
  }
  for (const Handle<Mark>& mark : std::exchange(_marks, {})) mark->Owner().Destroy();
}

void MarksController::ShowMark(int zone) {
  const std::size_t first = 2 * static_cast<std::size_t>(zone);
  _marks.at(first)->ShowMark();
  _marks.at(first + 1)->ShowMark();
}

void MarksController::ShowHint(int zone) {
  const std::size_t first = 2 * static_cast<std::size_t>(zone);
  StartParticles(first, *raw1);
  StartParticles(first + 1, *raw2);
}

// One particle flies from the hint button; a second waits where the outline's run will begin. A
// hint brings back the whole picture, where a mark's space and its image's are the same.
void MarksController::StartParticles(std::size_t mark, const Object& image) {
  const auto spawn = [this](const char* name, Vec2 worldPosition) -> Object& {
    Object& object = rootView->AddChild(name, [&](Object& spawned) {
      spawned.SetWorldPosition(worldPosition);
      particle(spawned);
    });
    _flyers.emplace_back(object);
    return object;
  };
  Object& flyer = spawn("HintFlight", buttonPos->WorldPosition());
  Object& target = spawn("HintTarget", image.ToWorld().Point(GetFirstPointPos(mark)));
  StartRoutine(HintRoutine(flyer, target, mark));
}

Vec2 MarksController::GetFirstPointPos(std::size_t mark) const {
  if (mark < _marks.size()) return _marks[mark]->StartPoint();
  Log::Error("[MarksController] out of range exception");
  return {};
}

Routine MarksController::HintRoutine(Handle<Object> flyer, Handle<Object> target,
                                     std::size_t mark) {
  const Vec2 start = flyer->LocalPosition();
  const Vec2 end = target->LocalPosition();
  float headStart = 0;
  for (int step = 0; step <= kFlightSteps; ++step) {
    const float t = static_cast<float>(step) / kFlightSteps;
    const Vec2 next = MathParabola::Parabola1(start, end, kFlightBow, t);
    const float seconds = Distance(flyer->LocalPosition(), next) * kFlightSecondsPerUnit;
    headStart = co_await engine::MoveTo(flyer, next, seconds, headStart);
  }
  if (mark < _marks.size()) _marks[mark]->ShowHint();
  // Their sparks fade out, while the mark's own run round the outline takes over.
  for (const Handle<Object>& particles : {flyer, target}) {
    particles->Get<engine::ParticleSystem>().Stop();
  }
  co_await GameTime(2s);
  flyer->Destroy();
  target->Destroy();
}
