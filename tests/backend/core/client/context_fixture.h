// A configured context that is not started yet, with a scripted server and the game's analytics.
#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/core/context/context.h"
#include "engine/storage/settings.h"
#include "tests/support/backend/scripted_backend.h"
#include "tests/support/engine/test_engine.h"

namespace Tavro::Quarn {

using namespace std::chrono_literals;
using engine::Settings;
using support::ScriptedBackend;
using testing::ElementsAre;
using testing::IsEmpty;

class RecordingTracker final : public IQuarnCommunicatorAnalyticsTracker, public base::Trackable {
 public:
  bool IsInitialized() const override { return initialized; }
  void SetUserId(const std::string& userId) override { ids.push_back("user=" + userId); }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    ids.push_back(name + "=" + value);
  }
  void TrackEvent(const std::string& name, const base::Map& properties) override {
    EXPECT_TRUE(base::IsMainThread());
    EXPECT_EQ(name, "Quarn Event");
    events.emplace_back(properties);
  }
  void TrackError(const std::string& name, const std::exception_ptr&,
                  const std::optional<base::Map>& properties) override {
    errors.push_back(name + " " + (properties ? QuarnObject(*properties).ToJSONString() : "null"));
  }
  bool CheckErrorCodeTracking(const std::string&, const std::string& errorCode) override {
    return errorCode != "boring";
  }

  std::vector<QuarnObject> Events(const std::string& type) const {
    std::vector<QuarnObject> found = events;
    std::erase_if(found, [&](const auto& event) { return event["event_type"] != type; });
    return found;
  }

  bool initialized = true;
  std::vector<std::string> ids;
  std::vector<QuarnObject> events;
  std::vector<std::string> errors;
};

class ContextFixture : public testing::Test {
 protected:
  static constexpr char kUidKey[] = "com.tavro.quarn.AuthUID";
  static constexpr char kPasswordKey[] = "com.tavro.quarn.AuthKey";
  static constexpr char kUserIdKey[] = "com.tavro.quarn.LoginUserID";

  explicit ContextFixture(support::TestRun::Options options = {}) : app(options) {
    context->Config()->Initialize(ScriptedBackend::ConfigMap());
    context->Auth()->UseDefaultBindings = false;
    QuarnServices::Analytics()->SetTracker(tracker);
  }
  // Before the members that its subscribers use are gone.
  void TearDown() override { app.Quit(); }

  void Start() {
    context->Communicator()->Start();
    app.Settle();
  }

  static void StoreCredentials() {
    Settings::SetString(kUidKey, "old-uid");
    Settings::SetString(kPasswordKey, "old-password");
  }

  // Notes the outcome in `heard` as "name:code".
  AbstractCommunicatorRequest::ResponseHandler Note(const std::string& name) {
    return [this, name](const std::string& code, const std::optional<QuarnObject>&) {
      heard.push_back(name + ":" + code);
    };
  }

  void Ask(const std::string& type, std::optional<QuarnObject> data = {}) {
    context->CreateRequest(type, std::move(data))->Request(Note(type));
  }

  void NoteConnectionEvents() {
    communicator->ConnectionSucceeded += [this] { heard.emplace_back("connected"); };
    communicator->ConnectionFailed +=
        [this](bool willRestore) { heard.emplace_back(willRestore ? "restoring" : "failed"); };
  }

  support::TestEngine app;
  ScriptedBackend server;
  RecordingTracker tracker;
  base::Handle<QuarnContext> context = QuarnContext::GetInstance();
  base::Handle<QuarnCommunicator> communicator = context->Communicator();
  base::Handle<AuthSubsystem> auth = context->Auth();
  std::vector<std::string> heard;
};

}  // namespace Tavro::Quarn
