/*
 * Reads whole files up to a size limit, writes them through a draft that is renamed into place,
 * and lists folders. The public readers share one template, differing in buffer type and in
 * whether a cause is wanted. Failed reads return an empty optional, while failed writes throw.
 */
#include "base/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fmt/core.h>
#include <unistd.h>

namespace base {
namespace {

namespace fs = std::filesystem;
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string SystemError(int error) { return std::generic_category().message(error); }

template <class Buffer>
std::optional<Buffer> Read(const Path& path, std::size_t limit, std::string* cause) {
  const auto fail = [cause](std::string why) -> std::optional<Buffer> {
    if (cause) *cause = std::move(why);
    return std::nullopt;
  };
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  if (type == fs::file_type::not_found) return fail(SystemError(ENOENT));
  if (error) return fail(error.message());
  // Tested before opening, since opening a pipe could block.
  if (type != fs::file_type::regular) return fail("It is not a regular file");

  const File file(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return fail(SystemError(errno));
  const long end = std::ftell(file.get());
  if (end < 0) return fail(SystemError(errno));
  const auto size = static_cast<std::size_t>(end);
  if (size > limit) return fail(fmt::format("It is larger than the read limit of {} bytes", limit));
  std::rewind(file.get());
  Buffer content(size, {});
  // A file that shrank after it was measured fails here rather than giving a partial result.
  if (size > 0 && std::fread(content.data(), 1, size, file.get()) != size) {
    return fail(std::ferror(file.get()) ? SystemError(errno) : "It ended before its size was read");
  }
  return content;
}

bool Write(const Path& path, ByteView bytes) {
  File file(std::fopen(path.c_str(), "wbe"), std::fclose);
  // fwrite returns 0 for an empty block, so that case skips it. Buffered bytes may be written out
  // only in fclose, so its result counts too; release() keeps the deleter from closing twice.
  return file && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file.get()) == 1) &&
         std::fclose(file.release()) == 0;
}

}  // namespace

std::optional<Bytes> ReadBytes(const Path& path, std::size_t limit) {
  return Read<Bytes>(path, limit, nullptr);
}

std::optional<std::string> ReadText(const Path& path, std::size_t limit) {
  return Read<std::string>(path, limit, nullptr);
}

std::optional<Bytes> ReadBytes(const Path& path, std::size_t limit, std::string& cause) {
  return Read<Bytes>(path, limit, &cause);
}

void WriteFile(const Path& path, ByteView bytes) {
  static std::atomic<unsigned> drafts = 0;
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // Beside the target, so that the rename stays within one folder and replaces the old file in one
  // step. The process id and counter keep concurrent drafts apart, as in .812-0.tmp and
  // .812-1.tmp.
  const Path draft = path.parent_path() / fmt::format(".{}-{}.tmp", getpid(), drafts++);
  if (!Write(draft, bytes) || std::rename(draft.c_str(), path.c_str()) != 0) {
    // Saved first, because the unlink in RemoveFile may change errno.
    const int cause = errno;
    RemoveFile(draft);
    throw std::system_error(cause, std::generic_category(), "Cannot write " + path.string());
  }
}

void WriteFile(const Path& path, std::string_view text) { WriteFile(path, AsBytes(text)); }

bool FileExists(const Path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool RemoveFile(const Path& path) { return unlink(path.c_str()) == 0; }

std::vector<Path> ListFiles(const Path& folder, std::string_view prefix, std::string_view suffix) {
  std::vector<Path> files;
  std::error_code error;
  for (fs::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
    const std::string name = at->path().filename();
    // The length test keeps prefix and suffix from overlapping: "log.txt" has 7 characters and
    // does not match "log." with ".txt", which need 8.
    if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
        name.ends_with(suffix) && FileExists(at->path())) {
      files.push_back(at->path());
    }
  }
  std::ranges::sort(files);
  return files;
}

bool IsPlainFileName(std::string_view name) {
  // The explicit length 3 keeps the NUL in the set; a name holding one would be cut short there as
  // a C string.
  constexpr std::string_view kForbidden("/\\\0", 3);
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(kForbidden) == std::string_view::npos;
}

Path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace base
