// The engine with a scripted server, and a record of what callbacks are given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "backend/api/quarn_api.h"
#include "base/json.h"
#include "base/text.h"
#include "tests/support/backend/scripted_backend.h"
#include "tests/support/engine/test_engine.h"

namespace Tavro::Quarn::Api {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Takes JSON with ' for ", which keeps the cases readable.
inline base::Value Json(std::string_view text) {
  return base::ParseJson(base::ReplaceAll(text, "'", "\""));
}

inline std::string Show(const base::Value& value) {
  return base::ReplaceAll(base::ToJson(value), "\"", "'");
}

// Serves as any callback or handler, and keeps each call's arguments as Show() writes them.
struct Recorder {
  void operator()(const auto&... arguments) const {
    calls->push_back(Show(base::List(std::vector<base::Value>{WriteValue(arguments)...})));
  }
  std::vector<std::string> Take() const { return std::exchange(*calls, {}); }

  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

class ApiFixture : public testing::Test {
 protected:
  // "null" stands for no data.
  static MessageData Data(std::string_view json) {
    return base::TryConvert<QuarnObject>(Json(json));
  }

  void Answer(const std::string& type, std::string_view json, std::string errorCode = "ok") {
    game.Settle();
    server.Reply(type, {std::move(errorCode), Data(json)});
    game.Settle();
  }

  void Push(const std::string& type, std::string_view json) {
    server.Push(type, Data(json));
    game.Settle();
  }

  // The bodies of the requests of one type.
  std::vector<std::string> Sent(const std::string& type) {
    game.Settle();
    std::vector<std::string> bodies;
    for (const auto& request : server.Requests(type)) bodies.push_back(Show(request.data));
    return bodies;
  }

  support::TestEngine game;
  support::ScriptedBackend server;
  Recorder heard;
};

}  // namespace Tavro::Quarn::Api
