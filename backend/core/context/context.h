// One complete backend client, and the registry that keeps one for each id until the run ends. A
// disposed context stays in the registry, and gets new parts when it is asked for again.
//
// GetInstance() may be called on any thread; the rest is for the main thread.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "backend/core/engine/engine_auth_subsystem.h"
#include "backend/core/requests/request.h"

namespace Tavro {
class LogReporter;
}

namespace Tavro::Quarn {

class QuarnContext : public base::Trackable {
 public:
  // With `initialize` the context is made, or initialised again, if need be; without, it comes as
  // it is, and the handle is empty for an unknown id. A T that hides its constructor befriends
  // QuarnContext. Throws base::ConversionError when the id's context is not a T.
  template <std::derived_from<QuarnContext> T = QuarnContext>
  static base::Handle<T> GetInstance(const std::string& id = {}, bool initialize = true) {
    const Kind kind{typeid(T), &Make<T>,
                    [](QuarnContext& context) { return dynamic_cast<T*>(&context) != nullptr; }};
    return static_cast<T*>(GetInstance(kind, id, initialize));
  }
  // In the order in which they were made.
  static std::vector<QuarnContext*> All();

  QuarnContext(const QuarnContext&) = delete;
  QuarnContext& operator=(const QuarnContext&) = delete;
  virtual ~QuarnContext() = default;

  // An override calls this last. The configuration and the authentication stay.
  virtual void Dispose();
  // An override calls this first. A context that has its parts keeps them.
  virtual void Initialize(const std::string& id);

  const std::string& Id() const { return _id; }
  bool IsDisposed() const { return _isDisposed; }
  const std::shared_ptr<QuarnConfig>& Config() const { return _config; }
  base::Handle<Engine::EngineAuthSubsystem> Auth() const { return _auth.get(); }
  // These are empty while the context is disposed.
  base::Handle<QuarnCommunicator> Communicator() const { return _communicator.get(); }
  base::Handle<Tavro::LogReporter> LogReporter() const;

  // A request that needs the login, except inside the login's batch, which it joins instead.
  // Throws base::AbsentError while the context is disposed.
  std::shared_ptr<AbstractCommunicatorRequest> CreateRequest(
      std::string messageType, std::optional<QuarnObject> data = {}) const;

 protected:
  QuarnContext() = default;

 private:
  // What the registry needs to know of a context's class.
  struct Kind {
    const std::type_info& type;
    // Gives null for a class without a parameterless constructor.
    std::unique_ptr<QuarnContext> (*make)();
    bool (*includes)(QuarnContext&);
  };

  template <class T>
  static std::unique_ptr<QuarnContext> Make() {
    if constexpr (requires { new T(); }) {
      return std::unique_ptr<QuarnContext>(new T());
    } else {
      return nullptr;
    }
  }

  static QuarnContext* GetInstance(const Kind& kind, const std::string& id, bool initialize);

  std::string _id;
  bool _isDisposed = false;
  std::shared_ptr<QuarnConfig> _config;
  std::shared_ptr<QuarnCommunicator> _communicator;
  std::shared_ptr<Engine::EngineAuthSubsystem> _auth;
  std::shared_ptr<Tavro::LogReporter> _logReporter;
};

}  // namespace Tavro::Quarn
