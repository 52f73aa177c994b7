// A plain HTTP server on loopback that answers as the test says, well or badly.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace support {

class ScriptedHttp {
 public:
  struct Request {
    std::string method;
    std::string target;
    // Names are in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
  };

  enum class Fault {
    None,
    // Keeps the connection open and never answers; see TestRun::waitsForTransfers.
    Silence,
    CutOffInBody,
    Hangup,
  };

  struct Answer {
    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
    Fault fault = Fault::None;
    // How long the server waits, in real time, before it answers: a slow host.
    std::chrono::milliseconds delay{};
  };

  // Called on the server's thread.
  using Handler = std::function<Answer(const Request&)>;

  ScriptedHttp();
  ~ScriptedHttp();

  // "http://127.0.0.1:port" and the path.
  std::string Url(const std::string& path = {}) const;

  // A fixed answer for one path, whatever its query.
  void On(const std::string& path, Answer answer);
  // For every other path; without a handler those get 404.
  void Otherwise(Handler handler);

  std::vector<Request> Requests() const;
  // How many requests have a target that holds `part`.
  int Count(const std::string& part) const;
  // How many requests wait on a silent answer while their client still keeps the connection open.
  int Held() const;

 private:
  struct Server;
  std::unique_ptr<Server> _server;
};

}  // namespace support
