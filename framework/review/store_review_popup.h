// The popup in which the player gives one to five stars. A scene may place one: it hides itself,
// outlives the scene and waits for StoreReviewService. Main thread.
#pragma once

#include <functional>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "framework/review/store_review_service.h"

class StoreReviewPopup final : public engine::Component {
 public:
  static constexpr int kStars = 5;

  // A scale for each moment from 0 to 1.
  using Curve = std::function<float(float)>;

  // False when there is no popup, or it is open already.
  static bool Show(base::Handle<Tavro::Framework::StoreReviewService> service);
  // Does nothing while an animation runs.
  void Hide();

  // Set by the scene. Each of the handles may stay empty.
  base::Handle<engine::Object> _content;
  float _showTweenTime = 0.2F;
  Curve _showTweenCurve = [](float time) { return time; };
  Curve _hideTweenCurve = [](float time) { return 1 - time; };
  base::Handle<engine::Button> _submitButton;
  base::Handle<engine::Button> _cancelButton;
  base::Handle<engine::Slider> _starsSlider;
  base::Handle<engine::Canvas> _canvas;

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

  void Open();
  void Deactivate() { Owner().SetActive(false); }
  void OnStarsSliderValueChanged(float value);
  void OnSubmitButtonPressed();
  void OnCancelButtonPressed() { Hide(); }
  base::Routine ScaleContentTweenRoutine(Curve curve, base::Delegate<> callback);

  bool _shown = false;
  float _tweenTime = 0;
  int _ratingValue = 0;
  base::Handle<Tavro::Framework::StoreReviewService> _service;
};
