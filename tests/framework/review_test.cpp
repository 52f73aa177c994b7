/*
 * Checks the store review prompt in its two forms: a star popup that leads to the store from four
 * stars up, and, with no popup in any scene, a request and a launch made straight to the store.
 * The popup is worked by taps at screen positions, so the layout built here and the sums in
 * TapStars have to agree. Launches reads the calls recorded for the default store, while SlowStore
 * keeps its own list.
 */
#include "sdk/review/review.h"

#include "engine/scene/scene.h"
#include "framework/ads/iron_source_ad_service.h"
#include "framework/review/store_review_popup.h"
#include "tests/framework/framework_test.h"

namespace {

using namespace std::chrono_literals;
using namespace Tavro::Framework;
using engine::Object;

struct Tracker final : IStoreReviewAnalyticsTracker, base::Trackable {
  void TrackStoreReview() override { ++prompts; }

  int prompts = 0;
};

// The request stays open until a test changes the shared operation, which the poller holds too. A
// launch ends at once with an error.
struct SlowStore final : sdk::Review {
  std::shared_ptr<const Operation> RequestReviewFlow() override { return request; }
  std::shared_ptr<const Operation> LaunchReviewFlow(const std::string& info) override {
    launched.push_back(info);
    return std::make_shared<Operation>(Operation{true, sdk::ReviewError::ErrorLaunchingFlow});
  }

  std::shared_ptr<Operation> request = std::make_shared<Operation>();
  std::vector<std::string> launched;
};

template <class Control>
Control& AddControl(Object& panel, const char* name, float y) {
  Object& object = panel.AddChild(name);
  object.SetPosition({0, y});
  // Controls 140 high and 200 apart don't overlap, and a slider 500 wide gives 100 to a star.
  object.SetSizeDelta({500, 140});
  return object.Add<Control>();
}

void StarPopup(Object& object) {
  object.Add<engine::Canvas>();
  Object& panel = object.AddChild("Panel");
  auto& popup = object.Add<StoreReviewPopup>();
  popup._content = panel;
  popup._starsSlider = AddControl<engine::Slider>(panel, "Stars", 0);
  popup._submitButton = AddControl<engine::Button>(panel, "Submit", -200);
  popup._cancelButton = AddControl<engine::Button>(panel, "Cancel", -400);
}

struct StoreReview : support::FrameworkTest {
  static std::size_t Launches() { return support::Calls("review", "LaunchReviewFlow").size(); }

  void Prompt() {
    service.ShowReviewDialog(true);
    Advance(1s);
  }

  void Press(std::string_view button) {
    Tap(button);
    Advance(1s);
  }

  void TapStars(float stars) {
    // The middle of the slider is 2.5 stars, so 4.5 stars is a tap 200 to its right.
    TapAt(base::Require(Visible("Stars"), "The stars").WorldPosition() +
          engine::Vec2{(stars - 2.5F) * 100, 0});
  }

  Tracker tracker;
  StoreReviewService service{nullptr, tracker};
};

TEST_F(StoreReview, ThePopupComesBackUntilItGetsFourStars) {
  engine::Scene::Create("Rate", StarPopup);
  EXPECT_FALSE(Shows("Rate"));

  Prompt();
  TapStars(4.5F);
  Press("Cancel");
  EXPECT_FALSE(Shows("Rate"));
  EXPECT_EQ(service.Rating(), 0);

  Prompt();
  // With no stars chosen since the popup reopened, Submit leaves it open: the 4.5 from before the
  // cancel is gone.
  Press("Submit");
  EXPECT_TRUE(Shows("Rate"));
  // Part stars round up: 2.9 counts as 3, too few for the store, and 3.2 below counts as 4.
  TapStars(2.9F);
  Press("Submit");
  EXPECT_EQ(service.Rating(), 3);
  EXPECT_EQ(Launches(), 0);

  Prompt();
  TapStars(3.2F);
  Press("Submit");
  EXPECT_EQ(service.Rating(), 4);
  EXPECT_EQ(Launches(), 1);

  Prompt();
  EXPECT_FALSE(Shows("Rate"));
  EXPECT_EQ(tracker.prompts, 3);
  // Once four stars are in, this call and the prompt before it add one launch between them.
  service.ShowReviewDialog(false);
  EXPECT_EQ(Launches(), 2);
}

TEST_F(StoreReview, TheOnePopupOutlivesItsSceneAndOpensToItsFullSize) {
  engine::Scene::Register("Main", [](Object& scene) { scene.AddChild("Rate", StarPopup); });
  // Both loads add a popup to the scene, so a popup that didn't give way to the first would make
  // two.
  for (int visit = 0; visit < 2; ++visit) {
    engine::Scene::Load("Main");
    Advance(1s);
  }
  const auto popups = engine::Scene::Root().FindAllInChildren<StoreReviewPopup>(true);
  ASSERT_EQ(popups.size(), 1);

  service.ShowReviewDialog(true);
  Frame(80ms);
  // One frame into the opening, a hide must not leave the content at part of its size.
  popups[0]->Hide();
  Advance(800ms, 80ms);
  EXPECT_TRUE(Shows("Rate"));
  EXPECT_EQ(popups[0]->_content->Scale().x, 1);
  EXPECT_EQ(Launches(), 0);
}

TEST_F(StoreReview, WithNoPopupTheStoreIsPolledAndItsErrorsAreLogged) {
  auto& store = support::Install<sdk::Review, SlowStore>();
  IronSourceAdService ads({}, nullptr);
  // This service is a temporary, gone at the end of the statement, yet its request is still polled
  // and launched below.
  StoreReviewService(ads, nullptr).ShowReviewDialog(true);
  EXPECT_FALSE(dynamic_cast<AbstractInterstitialAd&>(ads.Interstitial()).TriggerOnAppUnpaused());
  Advance(1s);
  EXPECT_TRUE(store.launched.empty());
  *store.request = {.isDone = true, .reviewInfo = "info"};
  Advance(100ms);
  EXPECT_TRUE(log.Has("LaunchReviewFlow failed: ErrorLaunchingFlow", base::LogKind::Error));

  // The operation is still done, so the next prompt meets the error and launches nothing more.
  store.request->error = sdk::ReviewError::PlayStoreNotFound;
  Prompt();
  EXPECT_TRUE(log.Has("RequestReviewFlow failed: PlayStoreNotFound", base::LogKind::Error));
  EXPECT_THAT(store.launched, testing::ElementsAre("info"));
}

}  // namespace
