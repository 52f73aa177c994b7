// The local hosts on their own, for several games to share.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/data_folder.h"
#include "app/local_deployment.h"
#include "app/program.h"
#include "base/log_file.h"
#include "base/text.h"

namespace {

struct Arguments {
  std::string dataDir;
  std::optional<std::string> content;
};

// Each quote in the path closes the quoted string, adds an escaped quote and opens the string
// again: /tmp/it's becomes '/tmp/it'\''s'.
std::string QuotedForShell(const base::Path& path) {
  return '\'' + base::ReplaceAll(path.string(), "'", R"('\'')") + '\'';
}

// A stop signal only ends the wait at the bottom, so the function returns normally and its locals
// are destroyed in reverse: the hosts first, then the log, and the folder's lock last.
void Serve(const Arguments& arguments) {
  // Blocked before the hosts' thread starts, so that only the wait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits the mask of the thread that starts it, which is why blocking here is
  // enough for the hosts too.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Takes the folder's lock before the removal below, so a second start on the same folder fails
  // here and leaves the deployment file of the running one alone.
  const app::DataFolder data(arguments.dataDir);
  const base::Path deploymentFile = data.Path() / "deployment.json";
  // Scripts wait for the file, so one from an earlier start must not be there meanwhile.
  base::RemoveFile(deploymentFile);

  const base::SystemClock clock;
  const base::LogFile log(data.Path() / "log.txt", clock, /*echo=*/true);
  local::Hosts::Options options = app::LocalHostsIn(data.Path());
  // Replaces the content alone; the remote config defaults still come from the build.
  if (arguments.content) options.content = *arguments.content;
  const local::Hosts hosts(options, clock);
  base::WriteFile(deploymentFile, app::DeploymentOf(hosts.Addresses()).ToJson());

  const std::string greeting = fmt::format(
      "The local hosts are listening; Ctrl+C stops them. To play against them:\n\n"
      "  {0} --deployment {1}\n\n"
      "Give each further game a --data-dir of its own.\n",
      QuotedForShell(base::ProgramFolder() / "lookalike"), QuotedForShell(deploymentFile));
  std::fputs(greeting.c_str(), stdout);
  // Output to a pipe or a file is buffered, and the wait below would hold the greeting back until
  // the program ends.
  std::fflush(stdout);

  int received = 0;
  // A signal that came during the start has stayed pending, so it ends this wait at once.
  sigwait(&stopSignals, &received);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  CLI::App parser("The backend, content and configuration hosts of Lookalike, on this machine.");
  parser.add_option("--data-dir", arguments.dataDir, "Where accounts and settings are kept")
      ->type_name("DIR")
      ->required();
  parser.add_option("--content", arguments.content, "Default: the content built with this program")
      ->check(CLI::ExistingDirectory)
      ->type_name("DIR");
  parser.set_version_flag("--version", "Lookalike " LOOKALIKE_VERSION);
  CLI11_PARSE(parser, argc, argv);
  return app::RunProgram("lookalike-services", [&] { Serve(arguments); });
}
