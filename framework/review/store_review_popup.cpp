/*
 * Runs the star popup from its creation in a scene to its closing. One popup is kept in a slot,
 * and the static Show() hands it the service and opens it. Either button leads to Hide(), whose
 * animation ends in Deactivate(). The OnDisable() that follows clears the state, which lets the
 * popup be shown again.
 */
#include "framework/review/store_review_popup.h"

#include <cmath>

#include "base/log.h"
#include "base/waits.h"
#include "engine/scene/game_time.h"

namespace {

using Tavro::Framework::StoreReviewService;

base::Handle<StoreReviewPopup>& Instance() { return base::Slot<base::Handle<StoreReviewPopup>>(); }

void SetInteractable(const base::Handle<engine::Button>& button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

}  // namespace

void StoreReviewPopup::OnCreate() {
  // The popup kept from an earlier scene wins, and a second one removes itself without touching
  // the slot.
  if (Instance()) {
    Deactivate();
    Owner().Destroy();
    return;
  }
  Instance() = this;
  Deactivate();
  Owner().KeepAcrossScenes();
  if (!_canvas) _canvas = Owner().Find<engine::Canvas>();
  if (_canvas) _canvas->SetEnabled(true);
}

void StoreReviewPopup::OnStart() {
  if (_submitButton) _submitButton->Clicked += {this, &StoreReviewPopup::OnSubmitButtonPressed};
  if (_cancelButton) _cancelButton->Clicked += {this, &StoreReviewPopup::OnCancelButtonPressed};
}

void StoreReviewPopup::OnDisable() {
  _service = nullptr;
  _shown = false;
}

bool StoreReviewPopup::Show(base::Handle<StoreReviewService> service) {
  if (!Instance() || Instance()->_shown) return false;
  Instance()->_service = std::move(service);
  Instance()->Open();
  return true;
}

void StoreReviewPopup::Open() {
  _shown = true;
  _ratingValue = 0;
  if (_starsSlider) {
    // Handlers go first: setting the range or value could otherwise raise the event and enable the
    // submit button before the player chose. It also keeps a reopened popup from handling each
    // change twice.
    _starsSlider->ValueChanged.Clear();
    _starsSlider->SetRange(0, kStars);
    _starsSlider->SetValue(0);
    _starsSlider->ValueChanged += {this, &StoreReviewPopup::OnStarsSliderValueChanged};
  }
  SetInteractable(_submitButton, false);
  SetInteractable(_cancelButton, true);
  Owner().SetActive(true);
  if (_content) StartRoutine(ScaleContentTweenRoutine(_showTweenCurve, nullptr));
}

void StoreReviewPopup::Hide() {
  if (_tweenTime > 0) return;
  SetInteractable(_submitButton, false);
  SetInteractable(_cancelButton, false);
  if (_content) {
    StartRoutine(ScaleContentTweenRoutine(_hideTweenCurve, {this, &StoreReviewPopup::Deactivate}));
  } else {
    Deactivate();
  }
}

void StoreReviewPopup::OnStarsSliderValueChanged(float value) {
  // Any part of a star counts as a whole one, so 3.2 becomes 4. The slider is moved there without
  // notification, or this handler would call itself.
  const float stars = std::ceil(value);
  _ratingValue = static_cast<int>(stars);
  _starsSlider->SetValueWithoutNotify(stars);
  SetInteractable(_submitButton, true);
}

void StoreReviewPopup::OnSubmitButtonPressed() {
  SetInteractable(_submitButton, false);
  base::Log::Info("[StoreReviewPopup] OnSubmitButtonPressed - rating value = {0}", _ratingValue);
  if (_service && _ratingValue > 0) {
    _service->SetRating(_ratingValue);
    if (_ratingValue >= StoreReviewService::kGoodRating) _service->ShowNativeReviewDialog();
  }
  Hide();
}

base::Routine StoreReviewPopup::ScaleContentTweenRoutine(Curve curve, base::Delegate<> callback) {
  _tweenTime = 0;
  while (_tweenTime < 1) {
    _content->SetScale(curve(_tweenTime));
    co_await base::NextFrame();
    // With 0.2 s for the tween and frames of 0.15 s, the loop draws 0 and 0.75, then leaves at
    // 1.5.
    _tweenTime += engine::Time::DeltaTime() / _showTweenTime;
  }
  _tweenTime = 0;
  // The last step falls short of the curve's end, by much when frames are slow.
  _content->SetScale(curve(1));
  callback();
}
