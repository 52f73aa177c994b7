/*
 * Makes a small tmpfs that a test can fill, and runs test bodies in a forked child that may own
 * such a disk. The disk needs a private mount namespace, which is made once per process and only
 * while it has a single thread. The child sends its failures and skips through a pipe as
 * length-prefixed fields; the parent reads them to the end, waits for the child, and raises them
 * again as results of its own test.
 */
#include "tests/support/full_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, int cause = errno) {
  throw std::system_error(cause, std::generic_category(), what);
}

// write() may take only part of the bytes, so the rest is offered again. On a disk with little
// room the first part goes in, and the next call fails and throws.
void WriteAll(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail("A write to the small disk");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteText(const char* path, const std::string& text) {
  const int file = open(path, O_WRONLY | O_CLOEXEC);
  if (file < 0) Fail(fmt::format("Opening {0}", path));
  const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Taken before close(), which may change errno.
  const int cause = errno;
  close(file);
  if (!written) Fail(fmt::format("Writing {0}", path), cause);
}

// Mounts made after this are seen by no other process. A mount namespace belongs to a thread,
// so with other threads about they would not see the disk, and the namespace is not made.
void OwnMounts() {
  // Set only once everything below has worked, so further disks share the namespace and a failed
  // attempt is not taken for a finished one.
  static bool own = false;
  if (own) return;
  // The kernel keeps one entry here for each thread of the process.
  const auto threads = std::distance(fs::directory_iterator("/proc/self/task"), {});
  if (threads != 1) {
    Fail(fmt::format("The process has {0} threads, and a small disk needs one", threads), EBUSY);
  }
  // Both ids are read before unshare(): in a new user namespace without a map they would read as
  // the overflow id.
  const uid_t user = geteuid();
  const gid_t group = getegid();
  // Root needs no user namespace, and keeps its own identity without one.
  if (user != 0 || unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) Fail("A mount namespace of its own");
    // Without privileges, the kernel accepts a gid_map only after setgroups is denied, so this
    // comes first. The maps hold the id inside, the id outside and a count: user 1000 writes "1000
    // 1000 1" and remains 1000.
    WriteText("/proc/self/setgroups", "deny");
    WriteText("/proc/self/uid_map", fmt::format("{0} {0} 1", user));
    WriteText("/proc/self/gid_map", fmt::format("{0} {0} 1", group));
  }
  // Otherwise a mount below a shared one would appear in the namespace that the test came from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("Private mounts");
  own = true;
}

struct statvfs Measure(const base::Path& folder) {
  struct statvfs facts{};
  if (statvfs(folder.c_str(), &facts) != 0) Fail("Measuring the small disk");
  return facts;
}

// One record for each failure or skip of the child: its kind, line, file and message.
struct Report {
  int kind = 0;
  int line = 0;
  std::string file;
  std::string message;
};

// Appends a four-byte length in the machine's own byte order, then the text: "12" becomes the
// number 2 and two characters. Messages may therefore hold line breaks or any other byte without
// being mistaken for the end of a field.
void Put(std::string& out, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out.append(text);
}

class Forwarder final : public testing::EmptyTestEventListener {
 public:
  explicit Forwarder(int pipe) : _pipe(pipe) {}

  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.passed()) return;
    std::string out;
    Put(out, std::to_string(static_cast<int>(result.type())));
    Put(out, std::to_string(result.line_number()));
    Put(out, result.file_name() ? result.file_name() : "");
    Put(out, result.message());
    for (std::string_view left = out; !left.empty();) {
      const ssize_t written = write(_pipe, left.data(), left.size());
      // The failure can no longer be told through the pipe, so the exit status tells of it:
      // RunInChild() reports any status but 0.
      if (written <= 0) std::_Exit(3);
      left.remove_prefix(static_cast<std::size_t>(written));
    }
  }

 private:
  int _pipe;
};

std::vector<Report> ReadReports(std::string_view in) {
  std::vector<std::string> fields;
  while (in.size() >= sizeof(std::uint32_t)) {
    std::uint32_t size = 0;
    std::memcpy(&size, in.data(), sizeof size);
    in.remove_prefix(sizeof size);
    // The child died in the middle of a field, and what came before it is still used.
    if (size > in.size()) break;
    fields.emplace_back(in.substr(0, size));
    in.remove_prefix(size);
  }
  std::vector<Report> reports;
  // Four fields make a report. If 10 fields arrived, the first 8 give two reports and the last 2
  // are dropped.
  for (std::size_t at = 0; at + 4 <= fields.size(); at += 4) {
    reports.push_back({std::atoi(fields[at].c_str()), std::atoi(fields[at + 1].c_str()),
                       fields[at + 2], fields[at + 3]});
  }
  return reports;
}

[[noreturn]] void BeChild(int pipe, const std::function<void()>& body) {
  // A test that is killed takes its child, and so the child's disk, with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl() took hold, and then no signal would come. A child
  // already handed to process 1 ends itself.
  if (getppid() == 1) std::_Exit(4);
  auto& listeners = testing::UnitTest::GetInstance()->listeners();
  // The test prints what the child reports, once.
  delete listeners.Release(listeners.default_result_printer());
  // The listeners own the forwarder from here on.
  listeners.Append(new Forwarder(pipe));
  try {
    body();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "The child threw: " << error.what();
  } catch (...) {
    ADD_FAILURE() << "The child threw";
  }
  // _Exit() flushes nothing, so this has to come first. It also skips exit handlers and the rest
  // of the test run that fork() copied. The status is 0 even after failed checks, because those
  // went through the pipe.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

SmallDisk::SmallDisk(base::Path folder, std::size_t size) : _mount(std::move(folder)) {
  // Before the mount, or the disk would appear in the mounts that the process shares with others.
  OwnMounts();
  fs::create_directories(_mount);
  const std::string options = fmt::format("size={0},mode=0700", size);
  if (mount("lookalike-small-disk", _mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
            options.c_str()) != 0) {
    Fail(fmt::format("Mounting a small disk on {0}", _mount.string()));
  }
  // Made after the mount, so that it lies on the new disk and not hidden beneath it.
  fs::create_directory(Folder());
}

// Detaching succeeds even while files on the disk are open; the kernel frees it when the last of
// them is closed.
SmallDisk::~SmallDisk() { umount2(_mount.c_str(), MNT_DETACH); }

void SmallDisk::Fill(std::size_t left) {
  const struct statvfs facts = Measure(_mount);
  const std::size_t page = facts.f_bsize;
  const std::size_t free = facts.f_bavail * page;
  // With pages of 4096 bytes, 5000 becomes 8192. If 1048576 bytes are free, the filler then takes
  // 1040384: 15 chunks of 65536 and a last one of 57344.
  left = (left + page - 1) / page * page;
  // There is nothing to take. Fill() never gives room back; that needs Empty().
  if (free <= left) return;
  // Appending lets a later Fill() add to the same file, so one Empty() returns the room of them
  // all.
  const int filler =
      open((_mount / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (filler < 0) Fail("The small disk's filler");
  const std::string chunk(page * 16, 'f');
  try {
    for (std::size_t rest = free - left; rest > 0;) {
      const std::size_t step = std::min(rest, chunk.size());
      WriteAll(filler, std::string_view(chunk).substr(0, step));
      rest -= step;
    }
  } catch (...) {
    close(filler);
    throw;
  }
  close(filler);
}

void SmallDisk::Empty() { base::RemoveFile(_mount / "filler"); }

std::size_t SmallDisk::FreeBytes() const {
  const struct statvfs facts = Measure(_mount);
  return facts.f_bavail * facts.f_bsize;
}

std::size_t SmallDisk::FilledBytes() const {
  std::error_code missing;
  const auto size = fs::file_size(_mount / "filler", missing);
  return missing ? 0 : static_cast<std::size_t>(size);
}

// Failures of the child are raised here without ending the test's function, so every report gets
// through.
void RunInChild(const std::function<void()>& body) {
  int pipes[2];
  ASSERT_EQ(pipe2(pipes, O_CLOEXEC), 0);
  // What is buffered now would otherwise be printed by both.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    BeChild(pipes[1], body);
  }
  // As long as the parent held a writing end too, its read loop would never see the end of the
  // pipe.
  close(pipes[1]);
  ASSERT_GE(child, 0) << "No child process: " << std::strerror(errno);
  std::string in;
  char buffer[4096];
  // Read to the end before waiting for the child: a child with more to say than the pipe holds
  // would block in write(), and the two would wait for each other.
  for (ssize_t read = 0; (read = ::read(pipes[0], buffer, sizeof buffer)) != 0;) {
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) break;
    in.append(buffer, static_cast<std::size_t>(read));
  }
  close(pipes[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  std::string skipped;
  for (const Report& report : ReadReports(in)) {
    const auto kind = static_cast<testing::TestPartResult::Type>(report.kind);
    if (kind == testing::TestPartResult::kSkip) {
      // Held back until the child's end is known, because GTEST_SKIP() returns from this function.
      // A child that skipped and then crashed counts as a failure.
      skipped = report.message;
      continue;
    }
    ADD_FAILURE_AT(report.file.c_str(), report.line) << report.message;
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "The child died of signal " << WTERMSIG(status);
  } else if (WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "The child ended with " << WEXITSTATUS(status);
  } else if (!skipped.empty()) {
    GTEST_SKIP() << skipped;
  }
}

}  // namespace support
