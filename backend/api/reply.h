// Hands an answer or a push to a typed callback or event. Each parameter is read from the data
// under the key that stands in its place, as the parameter's type; the error code comes first when
// there is one key fewer than parameters. Main thread.
//
//   Reply{errorCode, data}.Call(callback, "boardID", "place");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "backend/api/fields.h"
#include "backend/core/message/quarn_object.h"
#include "base/event.h"

namespace Tavro::Quarn::Api {

// The "data" of a request, an answer or a push, which may be missing.
using MessageData = std::optional<QuarnObject>;

// Throws base::AbsentError.
inline const QuarnObject& DataOf(const MessageData& data) {
  return base::Require(data, "The message's data");
}

// In place of a key: the error code.
struct ErrorCode {};

// In place of a key: a record, or a list of records, each written as a JSON text.
struct JsonText {
  std::string_view key;
};

// The map that a value holds as JSON text. Throws for any other value.
QuarnObject ParseRecordText(const base::Value& text);

// Reading a field throws when there is no data, or when a list holds what it must not.
struct Reply {
  template <class... Params, class... Keys>
  void Call(const base::Delegate<Params...>& callback, Keys... keys) const {
    Deliver<Params...>(static_cast<bool>(callback), callback, keys...);
  }

  template <class... Params, class... Keys>
  void Raise(const base::Event<Params...>& event, Keys... keys) const {
    Deliver<Params...>(
        !event.Empty(), [&](const auto&... fields) { event.Raise(fields...); }, keys...);
  }

  const std::string& errorCode;
  const MessageData& data;

 private:
  template <class... Params, class Receiver, class... Keys>
  void Deliver(bool heard, const Receiver& receiver, Keys... keys) const {
    if constexpr (sizeof...(Keys) < sizeof...(Params)) {
      Deliver<Params...>(heard, receiver, ErrorCode(), keys...);
    } else if (heard) {
      receiver(Read<std::remove_cvref_t<Params>>(keys)...);
    } else {
      (CheckIfList<std::remove_cvref_t<Params>>(keys), ...);
    }
  }

  // A faulty list is reported even when nobody listens.
  template <class T, class Key>
  void CheckIfList(Key key) const {
    if constexpr (Quarn::detail::kIsVector<T>) Read<T>(key);
  }

  template <class T>
  T Read(ErrorCode) const {
    return errorCode;
  }

  template <class T>
  T Read(std::string_view key) const {
    return ReadValue<T>(DataOf(data)[key]);
  }

  template <class T>
  T Read(JsonText field) const {
    if constexpr (Quarn::detail::kIsVector<T>) {
      T records;
      for (const base::Value& text : ReadValue<base::List>(DataOf(data)[field.key])) {
        records.emplace_back(ParseRecordText(text));
      }
      return records;
    } else {
      return ParseRecordText(DataOf(data)[field.key]);
    }
  }
};

}  // namespace Tavro::Quarn::Api
