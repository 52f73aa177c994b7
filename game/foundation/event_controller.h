// The game's message bus. It keeps the arguments of each message's last raise, so that a late
// subscriber can ask for them. Main thread.
//
//   EventController::AddListener(EventMessage::OnHealthRestored, this, &Hearts::Refill);
//   EventController::Invoke(EventMessage::OnLevelCountUpdated, 120);
#pragma once

#include <any>
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/event.h"

enum class EventMessage {
  OnLevelCountUpdated = 0,  // int count
  OnCurrencyCountChanged = 1,
  OnAdCurrencySuccess = 2,
  OnBannerHidden = 5,
  OnBannerShown = 6,
  Disconnect = 7,  // bool willRestore
  OnTablesLoaded = 8,
  OnServerResponse = 9,  // string type, string errorCode, QuarnObject data, int requestId
  OnMarketOpened = 10,
  OnMarketClosed = 11,
  OnMarketCurrencyGet = 12,
  OnDataFetched = 13,
  OnHealthRestored = 14,
};

class EventController {
 public:
  // The first handler of a message fixes its parameter types until the last one is removed.
  // What the instant call throws reaches the caller.
  template <class T, class Method>
  static void AddListener(EventMessage message, T* target, Method method,
                          bool instantNotify = false) {
    const Handler handler = Bind(target, method);
    if (Subscribe(message, handler) && instantNotify) Notify(message, *handler);
  }

  template <class T, class Method>
  static void RemoveListener(EventMessage message, T* target, Method method) {
    Remove(message, target, method);
  }

  // A handler's exception ends the delivery. With up to two arguments it is logged; with more it
  // reaches the caller.
  template <class... Args>
  static void Invoke(EventMessage message, const Args&... args) {
    static_assert(sizeof...(Args) <= kMaxArguments);
    if (HasListeners(message)) Raise(message, {std::any(args)...}, {typeid(Args)...});
  }

  // True when the handler is, or already was, subscribed.
  template <class T, class Method>
  static bool Add(EventMessage message, T* target, Method method) {
    return Subscribe(message, Bind(target, method));
  }

  template <class T, class Method>
  static void Remove(EventMessage message, T* target, Method method) {
    Unsubscribe(message, *Bind(target, method));
  }

  // The kept arguments stay.
  static void RemoveAll();
  // Unsubscribes the handlers of destroyed objects.
  static void CheckSceneSubscribers();
  // Unsubscribes one handler of `target`.
  static void CheckSubscriber(const base::Trackable* target);

 private:
  static constexpr std::size_t kMaxArguments = 5;

  using State = std::array<std::any, kMaxArguments>;
  using Signature = std::vector<std::type_index>;

  struct WeakDelegate {
    virtual ~WeakDelegate() = default;
    virtual void Call(const State& state) const = 0;
    virtual bool Equals(const WeakDelegate& other) const = 0;
    virtual std::string Method() const = 0;

    base::Handle<const base::Trackable> Target;
    std::string ObjectName;
    Signature parameters;
  };
  using Handler = std::shared_ptr<const WeakDelegate>;

  template <class... Args>
  struct TypedDelegate final : WeakDelegate {
    void Call(const State& state) const override {
      [&]<std::size_t... At>(std::index_sequence<At...>) {
        delegate(std::any_cast<const Args&>(state[At])...);
      }(std::index_sequence_for<Args...>{});
    }
    bool Equals(const WeakDelegate& other) const override {
      const auto* twin = dynamic_cast<const TypedDelegate*>(&other);
      return twin && twin->delegate == delegate;
    }
    std::string Method() const override { return delegate.Name(); }

    base::Delegate<const Args&...> delegate;
  };

  template <class T, class Owner, class... Args>
  static Handler Bind(T* target, void (Owner::*method)(Args...)) {
    static_assert(sizeof...(Args) <= kMaxArguments);
    auto handler = std::make_shared<TypedDelegate<std::decay_t<Args>...>>();
    handler->delegate = {target, method};
    handler->Target = target;
    handler->ObjectName = base::TypeName(typeid(T));
    handler->parameters = {typeid(Args)...};
    return handler;
  }

  struct Tables;

  static bool HasListeners(EventMessage message);
  static bool Subscribe(EventMessage message, const Handler& handler);
  static void Unsubscribe(EventMessage message, const WeakDelegate& handler);
  static void Notify(EventMessage message, const WeakDelegate& handler);
  static void Raise(EventMessage message, const State& state, const Signature& arguments);
};
