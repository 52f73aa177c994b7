// What the web hosts answer. The hosts' thread. A failure has a status and no body.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/log_file.h"
#include "local/backend.h"
#include "local/web_server.h"

namespace local {

inline constexpr char kRemoteConfigFile[] = "remote_config.json";
inline constexpr char kTermsPath[] = "/tac.html";

// The files below a folder, and nothing outside it.
Site FolderSite(base::Path folder);
// The remote configuration of the hosts' folder, and the files below its "tables".
Site ConfigSite(const base::Path& hostsFolder);
Site TermsSite();

// The backend over HTTPS, and the log endpoint.
class ApiSite {
 public:
  ApiSite(Backend& backend, base::Path logFile);

  WebResponse operator()(const WebRequest& request);

 private:
  // A login lasts until the hosts stop or it has become one of too many. Then its token is refused
  // with status 401, and the client connects and logs in again.
  struct Login {
    std::string authorization;
    UserId user;
  };

  WebResponse AnswerRequest(const WebRequest& request);
  std::string IssueToken(UserId user);
  WebResponse TakeLog(const WebRequest& request);

  Backend& _backend;
  std::deque<Login> _logins;
  const base::Path _logFile;
  // Opened by the first upload.
  std::optional<base::RotatingFile> _log;
};

}  // namespace local
