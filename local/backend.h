// The one request handler behind the backend's three transports. The hosts' thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/config/vocabulary.h"
#include "backend/core/message/quarn_object.h"
#include "base/clock.h"
#include "local/accounts.h"

namespace local {

using Tavro::QuarnObject;
// The client's names of the message types and error codes that both ends speak.
using ErrorCodes = Tavro::Quarn::QuarnErrorCodes;
using MessageTypes = Tavro::Quarn::QuarnMessageTypes;

// The error codes that only a server gives.
inline constexpr char kAccessDenied[] = "accessDenied";
inline constexpr char kNotLoggedIn[] = "notLoggedIn";
inline constexpr char kUnknownRequest[] = "unknownRequest";
inline constexpr char kAnswerTooLarge[] = "answerTooLarge";

// What the backend knows of one peer. Its transport owns it.
struct Session {
  // Takes answers and pushes. It does not call back into the backend.
  std::function<void(const QuarnObject& message)> send;
  std::optional<UserId> user;
  // Of a batch, only the first request carries the key.
  bool showedClientKey = false;
  bool takesCompression = false;
};

// A message as a binary transport carries it.
struct Packed {
  base::Bytes payload;
  bool compressed = false;
};

// Compresses a large message when the session takes that.
Packed Pack(const QuarnObject& message, const Session& session);
// Throws base::FormatError for anything but a map of an acceptable size.
QuarnObject Unpack(base::ByteView payload, bool compressed);
// Cuts up a run of [length: 3][item]. Throws base::FormatError.
std::vector<base::ByteView> SplitBatch(base::ByteView items);

// The answer to a request, or one in place of an answer.
QuarnObject AnswerTo(const QuarnObject& request, std::string_view errorCode, QuarnObject data = {});

class Backend {
 public:
  Backend(Accounts& accounts, std::string clientKey, const base::Clock& clock);

  const std::string& ClientKey() const { return _clientKey; }

  // Sends the session its answer, once what the request changed has been stored.
  void Handle(const std::shared_ptr<Session>& session, const QuarnObject& request);

 private:
  QuarnObject Dispatch(const std::shared_ptr<Session>& session, const QuarnObject& request);
  void PushChanges(const Session& writer, const base::List& changes);

  Accounts& _accounts;
  const std::string _clientKey;
  const base::Clock& _clock;
  std::vector<std::weak_ptr<Session>> _loggedIn;
};

}  // namespace local
