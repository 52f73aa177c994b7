/*
 * Runs the tutorial in one of two forms. The popup form logs completion when the popup hides. The
 * guided form goes from a tap marker through OnMarkerClick() to the hint button, with _inTap and
 * _inTutorial marking how far it is. Leaving, reloading or completing the level calls Abandon(),
 * which removes what is shown and clears the flags without logging completion.
 */
#include "game/play/session/tutorial_logic.h"

#include "framework/analytics/firebase_helper.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/test_logic.h"
#include "game/play/session/difference_checker.h"
#include "game/play/session/level_controller.h"

using engine::Button;
using Tavro::Framework::FirebaseHelper;

namespace {

void LogTutorialComplete() { FirebaseHelper::LogEvent("tutorial_complete"); }

}  // namespace

void TutorialLogic::OnStart() {
  _levelController = Scene::Find<LevelController>();
  _differenceChecker = Scene::Find<DifferenceChecker>();
  _levelController->OnLevelExit += {this, &TutorialLogic::Abandon};
  _levelController->OnLevelReloaded += {this, &TutorialLogic::Abandon};
  _levelController->OnLevelComplete += {this, &TutorialLogic::Abandon};
}

void TutorialLogic::StartTutorial(int zone, Vec2 position) {
  FirebaseHelper::LogEvent("tutorial_begin");
  if (TestLogic::abNewTutorial()) {
    ShowPopup();
  } else {
    ShowTapStep(zone, position);
  }
}

void TutorialLogic::ShowPopup() {
  engine::Popup::Show(kPopupName).Hiding += &LogTutorialComplete;
  AnalyticCore::Instance()->CastTutorial("TUTORIAL");
}

void TutorialLogic::ShowTapStep(int zone, Vec2 position) {
  AnalyticCore::Instance()->CastTutorial("TAP");
  _inTap = true;
  _inTutorial = true;
  _tapInstance = parentCanvas->AddChild("TutorialTap", [&](Object& marker) {
    marker.SetPosition(position);
    tutorTapTemplate(marker);
  });
  const auto buttons = _tapInstance->FindAllInChildren<Button>();
  for (const int picture : {0, 1}) {
    // The order in which the buttons are found decides the picture: the first is 0, the second 1.
    // at() throws if the template has fewer than two.
    buttons.at(picture)->Clicked += {this, [=, this] { OnMarkerClick(zone, picture); }};
  }
}

void TutorialLogic::OnMarkerClick(int zone, int picture) {
  // Two fingers can lift from the two buttons in one frame.
  if (!std::exchange(_inTap, false)) return;
  // shapePoints needs two entries or more, or at() throws.
  _differenceChecker->OnFindClick(zone, shapePoints.at(1), picture);
  _tapInstance->Destroy();
  ShowHintStep();
}

void TutorialLogic::ShowHintStep() {
  const bool isStep = TestLogic::GetTutorialHintEnabled();
  if (isStep) {
    AnalyticCore::Instance()->CastTutorial("HINT");
  } else {
    // Without the hint step the tutorial ends here, yet a hint button is still shown; with the
    // flag cleared, its click uses a hint and logs no second completion.
    _inTutorial = false;
    LogTutorialComplete();
  }
  _hintInstance =
      parentCanvas->AddChild("TutorialHint", isStep ? tutorHintTemplate : tutorHintTemplateV2);
  base::Require(_hintInstance->FindInChildren<Button>(), "The hint step's button").Clicked +=
      {this, &TutorialLogic::OnHintStepClick};
}

void TutorialLogic::OnHintStepClick() {
  if (std::exchange(_inTutorial, false)) LogTutorialComplete();
  _levelController->UseHint(true);
  DestroyHintInstance();
}

void TutorialLogic::DestroyHintInstance() {
  // Empty when the level is left before the hint step was reached.
  if (_hintInstance) _hintInstance->Destroy();
}

void TutorialLogic::Abandon() {
  if (_tapInstance) _tapInstance->Destroy();
  DestroyHintInstance();
  _inZoom = false;
  _inTap = false;
  _inTutorial = false;
}
