// Teaches the game on the first level: with a popup, or by leading the player through a find and a
// hint. Main thread.
#pragma once

#include <vector>

#include "game/foundation/prelude.h"

class DifferenceChecker;
class LevelController;

class TutorialLogic : public Component {
 public:
  static constexpr char kPopupName[] = "TutorialPopup";

  // `position` is the zone's middle, in the level view.
  void StartTutorial(int zone, Vec2 position);
  void DestroyHintInstance();

  // While it holds, taps cost no life and the tutorial blocks the level's buttons.
  bool InZoom() const { return _inZoom; }
  void SetInZoom(bool inZoom) { _inZoom = inZoom; }
  // The tap marker is shown.
  bool InTap() const { return _inTap; }
  // The guided form runs.
  bool InTutorial() const { return _inTutorial; }

  // With a button for each picture.
  Template tutorTapTemplate;
  // With one button: when the hint step is on, and when it is off.
  Template tutorHintTemplate;
  Template tutorHintTemplateV2;
  Handle<Object> parentCanvas;
  // The second is where the particles of the guided find appear.
  std::vector<Vec2> shapePoints;

 protected:
  void OnStart() override;

 private:
  void ShowPopup();
  void ShowTapStep(int zone, Vec2 position);
  void OnMarkerClick(int zone, int picture);
  void ShowHintStep();
  void OnHintStepClick();
  void Abandon();

  Handle<LevelController> _levelController;
  Handle<DifferenceChecker> _differenceChecker;
  Handle<Object> _tapInstance;
  Handle<Object> _hintInstance;
  bool _inZoom = false;
  bool _inTap = false;
  bool _inTutorial = false;
};
