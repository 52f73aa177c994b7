// The game's backend client in a test run, against hosts on loopback: the ones of the test, or any
// others whose certificate it is given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/core/context/context.h"
#include "net/trust.h"
#include "tests/support/engine/test_engine.h"

namespace local {

using Tavro::QuarnObject;
using Tavro::Quarn::QuarnContext;

struct Answer {
  std::string errorCode;
  QuarnObject data;
};

class ClientFixture {
 public:
  // A new run of the game whose context `id` uses `backend`, and is not started.
  QuarnContext& Launch(const base::Map& backend, const base::Path& certificate,
                       const std::string& id = {}) {
    net::TrustCertificate(certificate);
    QuarnContext& context = *QuarnContext::GetInstance(id);
    context.Config()->Initialize(backend);
    context.Auth()->UseDefaultBindings = false;
    return context;
  }

  bool LogIn(QuarnContext& context) {
    context.Communicator()->Start();
    // The login message comes before the answer that holds the new credentials.
    return game.RunUntilPeer(
        [&] { return context.Communicator()->LoggedIn() && context.Auth()->UserID() != 0; });
  }

  // Sends a request and runs the game until its answer: "none" when there is none.
  Answer Ask(QuarnContext& context, const std::string& type, QuarnObject data = {}) {
    const auto answer = std::make_shared<std::optional<Answer>>();
    context.CreateRequest(type, std::move(data))
        ->Request([answer](const std::string& code, const std::optional<QuarnObject>& data) {
          *answer = Answer{code, data.value_or(QuarnObject())};
        });
    if (!game.RunUntilPeer([&] { return answer->has_value(); })) return {"none", {}};
    return answer->value();
  }

  // The value of `key` in an "attr.getAll" answer, which lists {"key", "val"} maps.
  static base::Value Listed(const Answer& answer, std::string_view key) {
    for (const base::Value& entry : answer.data.SafeGetValue<base::List>("data")) {
      const auto map = base::TryConvert<base::Map>(entry).value_or(base::Map());
      if (map["key"] == std::string(key)) return map["val"];
    }
    return "not listed";
  }

  support::TestEngine game;
};

}  // namespace local
