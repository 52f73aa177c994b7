/*
 * Keeps a banner's visibility in step with permission, context and consent, and dispatches an
 * event at each show and hide. Show() may finish later, while Hide() acts at once.
 */
#include "framework/ads/banner_ad.h"

namespace Tavro::Framework {

void AbstractBaseBannerAd::SetAllowed(bool allowed) {
  // Loads only on a change from forbidden to allowed. Forbidding does not hide the banner until
  // Refresh() runs.
  if (std::exchange(_allowed, allowed) != allowed && allowed) InvokeLoad();
}

void AbstractBaseBannerAd::SetCanChangeState(bool canChange) {
  _canChangeState = canChange;
  Refresh();
}

void AbstractBaseBannerAd::Refresh() {
  // Hiding a forbidden banner does not wait for `_canChangeState`.
  if (_isShowing && !_allowed) {
    Hide();
  } else if (!_isShowing && _canChangeState && VisibleByContext()) {
    Show();
  }
}

void AbstractBaseBannerAd::Init() {
  InvokeInternalInit();
  if (_isShowing) {
    Show();
  } else {
    Hide();
  }
}

void AbstractBaseBannerAd::Show() {
  if (!_allowed) return;
  // A Hide() while consent is awaited calls this show off: the banner must not come up in play.
  CheckConsentAndRun({this, [this, hides = _hides] {
                        // If `_hides` was 3 at the request and a Hide() made it 4, the show is
                        // dropped.
                        if (hides == _hides) DoShow();
                      }});
}

void AbstractBaseBannerAd::DoShow() {
  EventDispatcher::Dispatch(BannerShownEvent{});
  _isShowing = true;
  InvokeInternalShow();
}

void AbstractBaseBannerAd::Hide() {
  ++_hides;
  EventDispatcher::Dispatch(BannerHiddenEvent{});
  _isShowing = false;
  InvokeInternalHide();
}

}  // namespace Tavro::Framework
