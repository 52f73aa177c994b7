// Base of the API modules, each of which is one group of the backend's requests. Main thread.
//
// A module's method returns whether a request was made, and only then is its callback called: with
// the error code and whatever the answer holds, also on failure. A missing field reads as empty.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/api/api_service.h"
#include "backend/api/reply.h"
#include "base/event.h"
#include "base/handle.h"

namespace Tavro::Quarn::Api {

template <class Signature>
struct SignatureTraits;

template <class... Params>
struct SignatureTraits<void(Params...)> {
  using Callback = base::Delegate<Params...>;
};

// A base::Delegate written as a signature, so that its parameters have names.
template <class Signature>
using Callback = typename SignatureTraits<Signature>::Callback;

template <class... Params>
base::Event<Params...> EventFor(const base::Delegate<Params...>&);

template <class Handler>
using EventOf = decltype(EventFor(Handler()));

using OptionalText = std::optional<std::string>;

class QuarnApiModule : public base::Trackable {
 public:
  explicit QuarnApiModule(AbstractQuarnApiService& quarnApiService)
      : _quarnApiService(quarnApiService) {}
  QuarnApiModule(const QuarnApiModule&) = delete;
  QuarnApiModule& operator=(const QuarnApiModule&) = delete;

 protected:
  struct Argument {
    std::string_view key;
    base::Value value;
    bool isSent = true;
  };

  // An optional argument is sent unless it is null, 0 or false.
  template <class T>
  static Argument IfSet(std::string_view key, const T& value) {
    return {key, value, static_cast<bool>(value)};
  }

  // `keys` name the answer's fields in the order of the callback's parameters, as for Reply.
  template <class... Params, class... Keys>
  bool Send(const std::string& messageType, std::initializer_list<Argument> arguments,
            const base::Delegate<Params...>& callback, Keys... keys) const {
    const auto request = CreateRequest(messageType, MakeBody(messageType, arguments));
    if (!request) return false;
    request->Request([=](const std::string& errorCode, const MessageData& data) {
      Reply{errorCode, data}.Call(callback, keys...);
    });
    return true;
  }

  std::shared_ptr<AbstractCommunicatorRequest> CreateRequest(const std::string& messageType,
                                                             const MessageData& data) const {
    return _quarnApiService.CreateRequest(messageType, data);
  }

  void SubscribeOnMessageReceived(const QuarnCommunicator::MessageReceivedHandler& handler) const {
    _quarnApiService.SubscribeOnMessageReceived(handler);
  }

  template <class Part>
  std::shared_ptr<Part> Share(Part& part) const {
    return _quarnApiService.Share(part);
  }

 private:
  QuarnObject MakeBody(const std::string& messageType,
                       std::initializer_list<Argument> arguments) const;

  AbstractQuarnApiService& _quarnApiService;
};

}  // namespace Tavro::Quarn::Api
