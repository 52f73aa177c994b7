#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <sys/wait.h>

#include "app/data_folder.h"
#include "base/files.h"
#include "tests/support/test_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct Outcome {
  int status = -1;
  std::string output;
};

// Starts the game with no display, or with what `environment` sets, and waits for it to end.
Outcome RunGame(const std::string& arguments, const std::string& environment = {}) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
                              LOOKALIKE_GAME " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(Game, RefusesWhatItCannotWorkWithInOneLineThatSaysWhatToDo) {
  const support::TempDir dir;
  const base::Path data = dir / "data";
  base::WriteFile(dir / "broken.json", "{\"content_hosts\": [");
  base::WriteFile(dir / "unknown.json", "{\"content_host\": []}");
  base::WriteFile(dir / "file", "");

  const struct {
    std::string arguments;
    std::string says;
    std::string environment;
  } cases[] = {
      {"--data-dir " + data.string(), "there is no display"},
      // A display that no server answers: well away from the numbers that test displays take.
      {"--data-dir " + data.string(), "there is no display", "DISPLAY=:4093"},
      {"--data-dir " + data.string(), "there is no display",
       "-u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-9"},
      {"--data-dir " + data.string() + " --deployment " + (dir / "none.json").string(),
       "cannot use the deployment file"},
      {"--data-dir " + data.string() + " --deployment " + (dir / "broken.json").string(),
       "leave out --deployment"},
      {"--data-dir " + data.string() + " --deployment " + (dir / "unknown.json").string(),
       "unknown member \"content_host\""},
      {"--data-dir " + (dir / "file/data").string(), "cannot write to the data folder"},
      {"--data-dir ''", "name one with --data-dir"},
  };
  for (const auto& [arguments, says, environment] : cases) {
    const Outcome outcome = RunGame(arguments, environment);
    EXPECT_NE(outcome.status, 0) << environment << arguments;
    EXPECT_THAT(outcome.output, HasSubstr(says)) << environment << arguments;
    EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
  }
}

TEST(Game, ASecondGameOnTheSameDataFolderIsRefused) {
  const support::TempDir dir;
  const Outcome alone = RunGame("--data-dir " + dir.Path().string());
  EXPECT_THAT(alone.output, Not(HasSubstr("another game")));

  {
    const app::DataFolder first(dir.Path());
    const Outcome second = RunGame("--data-dir " + dir.Path().string());
    EXPECT_NE(second.status, 0);
    EXPECT_THAT(second.output, HasSubstr("another game is using the data folder"));
    EXPECT_THROW(app::DataFolder{dir.Path()}, std::runtime_error);
  }
  EXPECT_NO_THROW(app::DataFolder{dir.Path()});
}

}  // namespace
