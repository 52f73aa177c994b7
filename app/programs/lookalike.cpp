// The game in a window.
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/data_folder.h"
#include "app/deploy.h"
#include "app/local_deployment.h"
#include "app/program.h"
#include "app/services.h"
#include "base/log_file.h"
#include "engine/sdl/window.h"
#include "game/scenes/game.h"

namespace {

struct Arguments {
  // Without a value, Play asks DataFolder::Usual(), and only then, so a missing HOME does not
  // matter when a folder is named.
  std::optional<std::string> dataDir;
  std::optional<std::string> deploymentFile;
  bool verbose = false;
};

sdk::Deployment ReadDeployment(const std::string& file) {
  try {
    return sdk::Deployment::Load(file);
  } catch (const std::exception& error) {
    throw std::runtime_error(fmt::format(
        "cannot use the deployment file {0} ({1}); correct it, or leave out --deployment to play "
        "with the local hosts",
        file, error.what()));
  }
}

// The first variable that is set and not empty wins, and its value is returned as it stands: with
// LC_ALL empty, LC_MESSAGES unset and LANG=de_DE.UTF-8 the result is "de_DE.UTF-8", encoding
// included.
std::string SystemLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "en_US";
}

void Play(const Arguments& arguments) {
  std::optional<sdk::Deployment> deployment;
  // Read first, so that a bad file ends the run before the data folder is made or locked.
  if (arguments.deploymentFile) deployment = ReadDeployment(*arguments.deploymentFile);

  // Locals are destroyed in reverse order, so the folder stays locked until the engine, the hosts,
  // the window and the log are gone.
  const app::DataFolder data(arguments.dataDir ? base::Path(*arguments.dataDir)
                                               : app::DataFolder::Usual());
  const base::SystemClock clock;
  const base::LogFile log(data.Path() / "log.txt", clock, arguments.verbose);

  const base::Path assets = base::ProgramFolder().parent_path() / "assets";
  // The icon doubles as a probe for the whole assets folder: without it the run stops before a
  // host or a window is started.
  const std::optional<std::string> icon = base::ReadText(assets / "art/logo.svg");
  if (!icon) {
    throw std::runtime_error(
        fmt::format("the game's files are missing from {0}; run ./play", assets.string()));
  }

  // The local hosts start on a thread of their own while the window opens. Nothing talks to them
  // before the game is deployed to their addresses, below.
  std::future<std::unique_ptr<local::Hosts>> starting;
  if (!deployment) {
    // The lambda borrows `data` and `clock`. If the window cannot open, the destructor of a future
    // from std::async waits for the thread, and both were declared earlier, so they are still
    // alive then.
    starting = std::async(std::launch::async, [&data, &clock] {
      return std::make_unique<local::Hosts>(app::LocalHostsIn(data.Path() / "services"), clock);
    });
  }
  engine::Window window("Lookalike", *icon);
  // They outlive the game, which may still be talking to them as it ends.
  std::unique_ptr<local::Hosts> hosts;

  base::Runtime runtime(clock, {.seed = base::FreshSeed()});
  engine::Engine engine(runtime, {.version = LOOKALIKE_VERSION,
                                  .locale = SystemLocale(),
                                  .dataPath = data.Path(),
                                  .assetsPath = assets,
                                  .screenSize = window.Size(),
                                  .openUrl = &engine::Window::OpenUrl,
                                  .keepScreenAwake = &engine::Window::KeepScreenAwake});
  if (starting.valid()) {
    // Waits for the thread if it is still busy, and rethrows here whatever the hosts' constructor
    // threw, so RunProgram reports it like any other failure.
    hosts = starting.get();
    deployment = app::DeploymentOf(hosts->Addresses());
  }
  // Has a value on both paths: from the file, or from the hosts just above.
  app::Deploy(*deployment);
  app::ProvideServices();
  StartGame();
  window.Run(engine);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  CLI::App parser("Lookalike: find the differences between two pictures.");
  parser.add_option("--data-dir", arguments.dataDir, "Default: $XDG_DATA_HOME/lookalike")
      ->type_name("DIR");
  parser
      .add_option("--deployment", arguments.deploymentFile,
                  "Talk to the hosts in FILE instead of the local ones")
      ->type_name("FILE");
  parser.add_flag("--verbose", arguments.verbose, "Copy the log to the terminal");
  parser.set_version_flag("--version", "Lookalike " LOOKALIKE_VERSION);
  // Returns from main() by itself after --help, --version or a bad argument, so none of these
  // touches the data folder.
  CLI11_PARSE(parser, argc, argv);
  engine::Window::PrepareEnvironment();
  return app::RunProgram("lookalike", [&] { Play(arguments); });
}
