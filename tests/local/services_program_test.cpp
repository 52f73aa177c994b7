// The hosts as a program of their own, which games share: started, stopped and killed here.

#include <array>
#include <csignal>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "net/http.h"
#include "sdk/deployment.h"
#include "tests/local/client_fixture.h"
#include "tests/support/test_run.h"

// These tests run the hosts as a child process and play against it with the game's client.
// Services spawns the program, reads its greeting from a pipe until it says that it listens, and
// later ends it with a signal and collects its status. The addresses come from the deployment file
// in the data folder, which Launch turns into the client's configuration. What has to survive a
// restart lives in that folder, so a second Services on the same folder continues from the first.
extern char** environ;

namespace local {
namespace {

using testing::HasSubstr;

// The program, until it is stopped or this is destroyed.
class Services {
 public:
  // Returns once it has said that it listens.
  explicit Services(const base::Path& dataDir, const base::Path& content = {}) {
    const std::string program = (base::ProgramFolder().parent_path() / "bin/lookalike-services");
    const std::string folder = dataDir.string();
    const std::string contentFolder = content.string();
    int output[2];
    // Close-on-exec keeps both pipe ends out of the new program. Only the copy that the spawn
    // action makes as standard output stays open there.
    if (pipe2(output, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The array holds pointers into the strings above, which therefore have to live until the
    // spawn. The null at the end marks the end of the list.
    std::vector<const char*> arguments = {program.c_str(), "--data-dir", folder.c_str()};
    if (!content.empty()) arguments.insert(arguments.end(), {"--content", contentFolder.c_str()});
    arguments.push_back(nullptr);
    const int failed = posix_spawn(&_pid, program.c_str(), &actions, nullptr,
                                   const_cast<char**>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the read below would never see the end of the
    // pipe when the program dies early.
    close(output[1]);
    // The pid isn't meaningful after a failed spawn. Zero tells the destructor that there is
    // nothing to kill, and the greeting stays empty because the pipe has no writer.
    if (failed) _pid = 0;

    // Its greeting ends with this. The pipe ends sooner when the program fails.
    char buffer[4096];
    // The search covers all the text so far, since one read may end in the middle of the phrase.
    while (greeting.find("of its own.") == std::string::npos) {
      const ssize_t size = read(output[0], buffer, sizeof buffer);
      if (size <= 0) break;
      greeting.append(buffer, size);
    }
    close(output[0]);
  }
  // A copy would hold the same pid, and both destructors would signal it.
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;
  ~Services() {
    if (_pid) Stop(SIGKILL);
  }

  // The status with which it ended.
  int Stop(int signal) {
    // Needs a running child: a pid of 0 would send the signal to the caller's own process group.
    kill(_pid, signal);
    int status = 0;
    // Clearing the pid keeps the destructor from signalling a process that has been collected,
    // whose number the system may give to another.
    waitpid(std::exchange(_pid, 0), &status, 0);
    return status;
  }

  std::string greeting;

 private:
  pid_t _pid = 0;
};

class ServicesProgram : public ClientFixture, public testing::Test {
 protected:
  ~ServicesProgram() override { game.Quit(); }

  // Restarts the game first, so that a second call within a test is a new run. The client uses
  // only the first socket host, and at() throws if the deployment lists none.
  QuarnContext& Launch(const sdk::Deployment& deployment) {
    game.Restart();
    const base::Map backend{{"client_key", "lookalike-local"},
                            {"server_urls", base::List{deployment.liveBackend.socketHosts.at(0)}}};
    return ClientFixture::Launch(backend, deployment.caFile);
  }

  std::string Get(const std::string& url) {
    // The callback shares ownership of the slot, so an answer that comes after this function has
    // given up still has somewhere to go.
    const auto response = std::make_shared<std::optional<net::HttpResponse>>();
    const net::HttpCall call({.url = url},
                             [response](net::HttpResponse answer) { *response = answer; });
    EXPECT_TRUE(game.RunUntilPeer([&] { return response->has_value(); }));
    return response->value_or(net::HttpResponse()).Text();
  }

  const support::TempDir data;
  const base::Path deploymentFile = data / "deployment.json";
};

// Free ports below the range that the system hands out to any socket that asks for one, so that
// nothing else on the machine can be given one of them while the program is down.
void StartOnQuietPorts(const base::Path& dataDir) {
  // These are the keys of "ports.json". The number of ports found so far picks the next name, so
  // the order here is the order in which ports are given out.
  constexpr std::array kHosts = {
      "udp", "web_socket", "api", "primary_content", "fallback_content", "config", "terms"};
  // A port counts as free when both a TCP and a UDP socket can bind it on loopback. A probe that
  // can't be created counts as taken, so the search moves on.
  const auto free = [](std::uint16_t port) {
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(port),
                              .sin_addr = {.s_addr = htonl(INADDR_LOOPBACK)}};
    bool taken = false;
    for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
      const int probe = socket(AF_INET, type | SOCK_CLOEXEC, 0);
      taken = taken || probe < 0 ||
              bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0;
      if (probe >= 0) close(probe);
    }
    return !taken;
  };
  std::vector<std::string> ports;
  // Process 4321 starts at 20000 + 321 * 10 = 23210. Steps of ten leave room for the seven ports,
  // so test processes with neighbouring ids don't start on the same ones.
  for (auto port = static_cast<std::uint16_t>(20'000 + getpid() % 1'000 * 10);
       ports.size() < kHosts.size() && port < 32'000; ++port) {
    if (free(port)) ports.push_back(fmt::format(R"("{0}": {1})", kHosts[ports.size()], port));
  }
  // The doubled braces print as single ones around the joined pairs, as in {"udp": 23210,
  // "web_socket": 23211}.
  base::WriteFile(dataDir / "ports.json", fmt::format("{{{0}}}\n", fmt::join(ports, ", ")));
}

TEST_F(ServicesProgram, KeepsAnAcknowledgedWriteWhenKilledAndItsPortsWhenStartedAgain) {
  sdk::Deployment first;
  // Has to come before the program starts, which finds the ports in its data folder.
  StartOnQuietPorts(data.Path());
  {
    const support::TempDir content;
    base::WriteFile(content / "wuj/version.json", R"({"version":3})");
    Services services(data.Path(), content.Path());
    EXPECT_THAT(services.greeting,
                HasSubstr("lookalike' --deployment '" + deploymentFile.string() + "'"));
    first = sdk::Deployment::Load(deploymentFile);
    QuarnContext& context = Launch(first);
    EXPECT_EQ(Get(first.contentHosts[1] + "/wuj/version.json"), R"({"version":3})");
    ASSERT_TRUE(LogIn(context));
    EXPECT_EQ(Ask(context, "attr.set", {{"key", "currentLevel"}, {"val", 12}}).errorCode, "ok");
    // SIGKILL can't be caught, so the program gets no chance to save anything on its way out. The
    // level has to be stored by the time its "ok" was sent.
    const int status = services.Stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  Services services(data.Path());
  EXPECT_EQ(sdk::Deployment::Load(deploymentFile), first);
  QuarnContext& context = Launch(first);
  ASSERT_TRUE(LogIn(context));
  // Still user 1: the client came back to its account, where a new registration would have made
  // another.
  EXPECT_EQ(context.Auth()->UserID(), 1);
  EXPECT_EQ(Ask(context, "attr.get", {{"key", "currentLevel"}}).data["val"], base::Value(12));

  // A normal exit with 0 means that the program handles SIGTERM itself. Without a handler the
  // status would report a death by signal.
  const int status = services.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A folder that the player names and that is there already may be shared on purpose: the hosts
// leave it as it is, and keep to its owner what they write into it.
TEST(ServicesFolder, KeepsTheModeOfOneThatWasThereAndWhatItMakesToItsOwner) {
  const support::TempDir dir;
  const base::Path shared = dir / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  // The umask can take bits from the mode given to mkdir but not from chmod, so this makes the
  // mode exact.
  ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
  const auto modeOf = [](const base::Path& path) {
    // The mask drops the file type and keeps the permission and special bits, printed in octal. A
    // file that isn't there gives a word that can't equal a mode.
    struct stat facts{};
    if (stat(path.c_str(), &facts) != 0) return std::string("missing");
    return fmt::format("{:o}", facts.st_mode & 07777);
  };

  Services services(shared);
  // Fatal, because the files are looked at while the program runs, and the full greeting is the
  // sign that it has started.
  ASSERT_THAT(services.greeting, HasSubstr("of its own."));
  EXPECT_EQ(modeOf(shared), "755");
  for (const char* file : {"deployment.json", "ports.json", "remote_config.json", "accounts.db",
                           "certificate.pem", "key.pem", "log.txt"}) {
    EXPECT_EQ(modeOf(shared / file), "600") << file;
  }
  const int status = services.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace local
