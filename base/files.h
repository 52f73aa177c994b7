// Whole files: read at once, and replaced so that a reader or a crash never meets half of one.
// Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace base {

using Path = std::filesystem::path;

inline constexpr std::size_t kMaxFileSize = 64 << 20;

// Nothing when the file is missing, unreadable or larger than `limit`.
std::optional<Bytes> ReadBytes(const Path& path, std::size_t limit = kMaxFileSize);
std::optional<std::string> ReadText(const Path& path, std::size_t limit = kMaxFileSize);
// The same, and then `cause` says why, for a log line.
std::optional<Bytes> ReadBytes(const Path& path, std::size_t limit, std::string& cause);

// Writes beside the file and renames, making missing folders. Throws std::system_error, and then
// the file is as it was.
void WriteFile(const Path& path, ByteView bytes);
void WriteFile(const Path& path, std::string_view text);

bool FileExists(const Path& path);
// False when there was no such file or it could not be removed.
bool RemoveFile(const Path& path);

// The files of a folder whose names start and end as given, sorted; none for a missing folder.
std::vector<Path> ListFiles(const Path& folder, std::string_view prefix = {},
                            std::string_view suffix = {});

// Whether a name from outside, joined to a folder, names an entry of that very folder.
bool IsPlainFileName(std::string_view name);

// The folder of the running program.
Path ProgramFolder();

}  // namespace base
