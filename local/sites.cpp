#include "local/sites.h"

#include <algorithm>
#include <charconv>

#include "base/json.h"
#include "base/text.h"

namespace local {
namespace {

constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;

constexpr char kJson[] = "application/json";
constexpr std::string_view kRequestPath = "/api/v1/request/";
constexpr std::string_view kLogPath = "/api/v1/log/batch";
constexpr char kBearer[] = "Bearer ";
constexpr std::size_t kMostLogins = 1024;
constexpr std::size_t kLongestBatch = 32;

constexpr char kTermsPage[] = R"(<!doctype html>
<html lang="en">
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Lookalike: terms and privacy</title>
<style>
  body { font: 1.1rem/1.6 sans-serif; max-width: 36rem; margin: 3rem auto; padding: 0 1rem; }
  :root { color-scheme: light dark; }
</style>
<h1>Terms and privacy</h1>
<p>Lookalike is provided as it is, with no warranty. There is nothing to buy in it.
<p>This page, the pictures and your account all come from services that run on this computer and
can be reached only from it. The game sends nothing to anyone else.
<p>The game keeps your settings, your progress, a log and a record of play events in its data
folder. The services keep an account with a copy of your progress: in the same folder, or in
their own if you started them separately. Delete those folders and everything is gone.
<p>The ads and the social login are stand-ins. No advertiser and no social network is contacted.
</html>
)";

bool IsRead(const WebRequest& request) {
  return request.method == "GET" || request.method == "HEAD";
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint8_t byte = text[i];
    if (byte == '%') {
      const std::string_view digits = text.substr(i + 1, 2);
      if (std::from_chars(digits.begin(), digits.end(), byte, 16).ptr - digits.begin() != 2) {
        throw base::FormatError("A malformed escape in a path");
      }
      i += 2;
    }
    decoded += static_cast<char>(byte);
  }
  return decoded;
}

std::optional<base::Path> FileBelow(const base::Path& folder, std::string_view urlPath) {
  if (folder.empty() || !urlPath.starts_with('/')) return std::nullopt;
  std::error_code error;
  const base::Path root = std::filesystem::canonical(folder, error);
  if (error) return std::nullopt;

  base::Path file = root;
  for (const std::string& segment : base::Split(urlPath.substr(1), '/')) {
    const std::string name = PercentDecode(segment);
    if (!base::IsPlainFileName(name)) return std::nullopt;
    file /= name;
  }
  // A link may lead out of the folder too.
  file = std::filesystem::canonical(file, error);
  const bool below = !error && std::ranges::mismatch(root, file).in1 == root.end();
  return below && std::filesystem::is_regular_file(file, error) ? std::optional(file)
                                                                : std::nullopt;
}

std::string ContentTypeOf(const base::Path& file) {
  if (file.extension() == ".json") return kJson;
  return file.extension() == ".jpg" ? "image/jpeg" : "application/octet-stream";
}

WebResponse AnswerWithFile(const WebRequest& request, const std::optional<base::Path>& file) {
  if (!IsRead(request)) return {kMethodNotAllowed};
  std::optional<std::string> content = file ? base::ReadText(*file) : std::nullopt;
  if (!content) return {kNotFound};
  return {.contentType = ContentTypeOf(*file), .body = *std::move(content)};
}

QuarnObject RequireMap(const base::Value& value) {
  if (const auto* map = value.If<base::Map>()) return *map;
  throw base::FormatError("The request is no JSON object");
}

// The client's reader does not know the escapes \b and \f.
std::string ToClientJson(const QuarnObject& message) {
  std::string text;
  bool escaped = false;
  for (const char c : message.ToGeneralJSONString()) {
    if (escaped && (c == 'b' || c == 'f')) {
      text += c == 'b' ? "u0008" : "u000c";
    } else {
      text += c;
    }
    escaped = !escaped && c == '\\';
  }
  return text;
}

}  // namespace

Site FolderSite(base::Path folder) {
  return [folder = std::move(folder)](const WebRequest& request) {
    return AnswerWithFile(request, FileBelow(folder, request.path));
  };
}

Site ConfigSite(const base::Path& hostsFolder) {
  return [hostsFolder](const WebRequest& request) {
    const bool isConfig = request.path == std::string("/") + kRemoteConfigFile;
    return AnswerWithFile(request, isConfig ? hostsFolder / kRemoteConfigFile
                                            : FileBelow(hostsFolder / "tables", request.path));
  };
}

Site TermsSite() {
  return [](const WebRequest& request) -> WebResponse {
    if (request.path != kTermsPath) return {kNotFound};
    if (!IsRead(request)) return {kMethodNotAllowed};
    return {.contentType = "text/html; charset=utf-8", .body = kTermsPage};
  };
}

ApiSite::ApiSite(Backend& backend, base::Path logFile)
    : _backend(backend), _logFile(std::move(logFile)) {}

WebResponse ApiSite::operator()(const WebRequest& request) {
  const bool isLog = request.path == kLogPath;
  if (!isLog && !request.path.starts_with(kRequestPath)) return {kNotFound};
  if (request.method != "POST") return {kMethodNotAllowed};
  return isLog ? TakeLog(request) : AnswerRequest(request);
}

WebResponse ApiSite::AnswerRequest(const WebRequest& request) {
  const auto session = std::make_shared<Session>();
  if (!request.authorization.empty()) {
    const auto login = std::ranges::find(_logins, request.authorization, &Login::authorization);
    if (login == _logins.end()) return {kUnauthorized};
    session->user = login->user;
    session->showedClientKey = true;
  }

  base::List answers;
  session->send = [this, &answers, &user = session->user](QuarnObject answer) {
    if (answer["t"] == MessageTypes::USER_LOGIN && answer["errorCode"] == ErrorCodes::OK) {
      answer.Set("token", IssueToken(user.value()));
    }
    answers.Add(answer);
  };

  const QuarnObject message = RequireMap(base::ParseJson(request.body));
  const bool isBatch = message["t"] == "server.batch";
  const base::List requests =
      isBatch ? message.SafeGetValue<QuarnObject>("data").SafeGetValue<base::List>("list")
              : base::List{message};
  if (requests.Count() > kLongestBatch) throw base::FormatError("The batch is too long");
  for (const base::Value& element : requests) _backend.Handle(session, RequireMap(element));

  const QuarnObject response = isBatch || answers.Count() > 1
                                   ? QuarnObject{{"t", "server.responses"}, {"data", answers}}
                                   : RequireMap(answers[0]);
  return {.contentType = kJson, .body = ToClientJson(response)};
}

std::string ApiSite::IssueToken(UserId user) {
  std::string token = NewSecret();
  if (_logins.size() == kMostLogins) _logins.pop_front();
  _logins.push_back({kBearer + token, user});
  return token;
}

WebResponse ApiSite::TakeLog(const WebRequest& request) {
  if (request.authorization != kBearer + _backend.ClientKey()) return {kUnauthorized};
  // Written anew, so that a batch is one line whatever white space it came with.
  const std::string line = base::ToJson(RequireMap(base::ParseJson(request.body)));
  if (!_log) _log.emplace(_logFile);
  _log->Append(line);
  return {};
}

}  // namespace local
