// The small pictures of the level list: from memory, the device, or either content host.
#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/storage/settings.h"
#include "engine/ui/image.h"
#include "game/foundation/settings_keys.h"
#include "game/play/levels_list_controller.h"
#include "game/play/preview_image_loader.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;
using support::TestContent;

// Checks where the list's small pictures come from and what happens when one is spoilt, missing or
// out of date. The tests let the list load its previews by itself, then compare the visible cells,
// the files on the device and the log; the last one calls PreviewImageLoader directly. Previews
// arrive while the game runs, so most checks wait with RunUntil.
bool HasPreview(TestApp& app, int number) {
  const auto* preview = app.Visible(fmt::format("LevelList/Level{0}/Preview", number));
  // False both for a cell that is not visible and for one whose picture has not arrived yet.
  return preview && preview->Get<engine::Image>().texture;
}

base::Path PreviewFile(const TestApp& app, int number) {
  return app.dataDir / fmt::format("preview_{0}.jpg", number);
}

TEST(Previews, AreDownloadedOnceAndKeptOnTheDevice) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  ASSERT_TRUE(app.RunUntil([&] { return HasPreview(app, 1) && HasPreview(app, 8); }));
  // The device keeps the very bytes the host served, not a picture encoded again.
  EXPECT_EQ(base::ReadBytes(PreviewFile(app, 3)),
            base::ReadBytes(TestApp::ContentFolder() / "trux/5-9b/3_preview.jpg"));
  EXPECT_FALSE(app.Shows("LevelList/Level3/Preloader"));

  // With no connection after the restart, the preview has to come from the device, and no failed
  // download may be logged.
  app.SetOnline(false);
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_TRUE(app.RunUntil([&] { return HasPreview(app, 3); }));
  EXPECT_FALSE(app.log.Has("[PreviewImageLoader] Error loading image"));
}

TEST(Previews, ASpoiltPreviewOnTheDeviceIsFetchedAgain) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  ASSERT_TRUE(app.RunUntil([&] { return base::FileExists(PreviewFile(app, 3)); }));
  // The file is spoilt while the game is closed, so the next start finds it on the device and has
  // to reject it.
  app.Quit();
  base::WriteFile(PreviewFile(app, 3), "not a picture");
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_TRUE(app.RunUntil([&] { return HasPreview(app, 3); }));
  // Waited for separately, since the picture may be on screen before the good file has replaced
  // the spoilt one.
  EXPECT_TRUE(app.RunUntil([&] {
    return base::ReadBytes(PreviewFile(app, 3)) ==
           base::ReadBytes(TestApp::ContentFolder() / "trux/5-9b/3_preview.jpg");
  }));
}

TEST(Previews, AMissingPreviewShowsAPlaceholderUntilItCanBeHad) {
  const TestContent content(8);
  // Removed before the app starts, so no earlier download can have left this preview on the
  // device.
  base::RemoveFile(content.File("3_preview.jpg"));
  TestApp app{{.level = 2, .content = content.Path()}};
  ASSERT_TRUE(app.WaitForMenu());
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("LevelList/Level3/Placeholder"); }));
  EXPECT_FALSE(app.Shows("LevelList/Level3/Preloader"));
  // One missing preview must not hold up its neighbours.
  EXPECT_TRUE(HasPreview(app, 4));
  // On both hosts, twice each.
  EXPECT_EQ(app.log.Count("/3_preview.jpg"), 4);

  base::WriteFile(content.File("3_preview.jpg"),
                  base::ReadBytes(TestApp::ContentFolder() / "trux/5-9b/3_preview.jpg").value());
  // Once the file is back on the host, refreshing the list is enough to fetch it; no restart is
  // needed.
  LevelsListController::Instance()->Refresh();
  EXPECT_TRUE(app.RunUntil([&] { return HasPreview(app, 3); }));
  EXPECT_FALSE(app.Shows("LevelList/Level3/Placeholder"));
}

TEST(Previews, TheNextPreviewStartsOnTheHostThatWorked) {
  TestApp app{{.level = 2}};
  app.Hosts().Close(local::Host::PrimaryContent);
  ASSERT_TRUE(app.WaitForMenu());
  // Waiting for level 8 takes in more previews than can load at once, so later downloads have
  // started after the first ones failed.
  ASSERT_TRUE(app.RunUntil([&] { return HasPreview(app, 8); }));
  // Only the three downloads that ran at once tried the host that is down.
  EXPECT_EQ(app.log.Count("[PreviewImageLoader] Error loading image"),
            PreviewImageLoader::MAX_LOADERS_COUNT);
}

TEST(Previews, AnotherContentVersionClearsThePreviewsOfTheDevice) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  ASSERT_TRUE(app.RunUntil([&] { return base::FileExists(PreviewFile(app, 3)); }));
  // The version noted on the device is 11 and the setting says 12. The check answers false and
  // removes both the preview and the note.
  base::WriteFile(app.dataDir / "preview_version.txt", "11\n");
  engine::Settings::SetInt(Keys::kImagesVersion, 12);
  EXPECT_FALSE(PreviewImageLoader::CheckPreviewCacheVersion(0));
  EXPECT_FALSE(base::FileExists(PreviewFile(app, 3)));
  EXPECT_FALSE(base::FileExists(app.dataDir / "preview_version.txt"));

  // Saving a preview writes the current version beside it, so the next check accepts the cache.
  PreviewImageLoader::SavePreviewImage(3, base::AsBytes("picture"));
  EXPECT_EQ(base::ReadText(app.dataDir / "preview_version.txt"), "12");
  EXPECT_TRUE(PreviewImageLoader::CheckPreviewCacheVersion(0));

  // A note that is not a number does not clear the cache, and neither does a version setting of 0
  // against a note of 11. The preview saved above has to survive both.
  base::WriteFile(app.dataDir / "preview_version.txt", "eleven");
  EXPECT_TRUE(PreviewImageLoader::CheckPreviewCacheVersion(0));
  engine::Settings::SetInt(Keys::kImagesVersion, 0);
  base::WriteFile(app.dataDir / "preview_version.txt", "11");
  EXPECT_TRUE(PreviewImageLoader::CheckPreviewCacheVersion(0));
  EXPECT_TRUE(base::FileExists(PreviewFile(app, 3)));
}

TEST(Previews, RequestsForOneLevelShareOneDownload) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  int answers = 0;
  // Counts only answers that bring a texture; an empty one adds nothing.
  const auto count = [&answers](const engine::TexturePtr& texture) { answers += texture ? 1 : 0; };
  const auto first = PreviewImageLoader::Load(40, count);
  const auto second = PreviewImageLoader::Load(40, count);
  ASSERT_TRUE(first && second);
  // Cancelling one request must not stop the shared download, as the second request still waits
  // for it.
  first->Cancel();
  EXPECT_TRUE(app.RunUntil([&] { return answers == 1; }));
  app.Frame();
  // Both handles are const and yet turn empty when the download ends, so callers must test a
  // handle before using it.
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  // From memory now.
  EXPECT_FALSE(PreviewImageLoader::Load(40, count));
  EXPECT_EQ(answers, 2);
}

}  // namespace
