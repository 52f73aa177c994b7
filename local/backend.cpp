/*
 * Takes a request from a transport, looks its type up in a table, checks the session against what
 * that type needs, and runs the handler inside a transaction. The session's login and the pushes
 * to others wait until the transaction has returned, so a handler that throws changes neither.
 * Refusals and database errors become answers with an error code; other exceptions pass on to the
 * transport. The free functions here pack, unpack and split messages for the transports and check
 * fields for the handlers.
 */
#include "local/backend.h"

#include <algorithm>
#include <limits>

#include "backend/core/message/message_pack.h"
#include "backend/core/message/wire.h"
#include "base/byte_order.h"
#include "base/compression.h"
#include "base/log.h"
#include "base/random.h"
#include "local/requests.h"
#include "local/server.h"

namespace local {
namespace {

constexpr std::size_t kSmallestCompressed = 4096;
constexpr std::size_t kLongestText = 256;

// All but Nothing also ask that the session has shown the client key. NoLogin is for the types
// that log a session in, which a session that has a user may not repeat.
enum class Needs { Nothing, ClientKey, NoLogin, Login };

struct RequestType {
  std::string_view name;
  Needs needs;
  QuarnObject (*handle)(Call&);
};

// The client has names for some of these types; the others it spells where it sends them.
constexpr RequestType kRequestTypes[] = {
    {"server.ping", Needs::Nothing, [](Call&) { return QuarnObject(); }},
    {MessageTypes::USER_LOGIN, Needs::NoLogin, Login},
    {MessageTypes::AUTH_REGISTER_AND_LOGIN, Needs::NoLogin, RegisterAndLogin},
    {MessageTypes::AUTH_EXISTS, Needs::ClientKey, AuthExists},
    {MessageTypes::AUTH_BIND, Needs::ClientKey, AuthBind},
    {MessageTypes::AUTH_RESET, Needs::ClientKey, AuthReset},
    {MessageTypes::AUTH_RESTORE, Needs::ClientKey, AuthRestore},
    {MessageTypes::AUTH_ATTR_GET, Needs::ClientKey, AuthGetAttribute},
    {MessageTypes::ATTR_GET, Needs::ClientKey, GetAttribute},
    {MessageTypes::ATTR_GET_MULTI, Needs::ClientKey, GetAttributes},
    {"attr.getPublic", Needs::ClientKey, GetPublicAttributes},
    {"attr.getPrivate", Needs::Login, GetPrivateAttributes},
    {"attr.getAll", Needs::Login, GetAllAttributes},
    {"attr.set", Needs::Login, SetAttribute},
    {"attr.setMulti", Needs::Login, SetAttributes},
    {"attr.inc", Needs::Login, IncrementAttribute},
    {"attr.dec", Needs::Login, DecrementAttribute},
};

// Decimal, since the client's log uploads read it as a number, and never 0, which they send when
// there is none.
std::string NewConnectionId() {
  // Four random bytes modulo 2147483647 give 0 to 2147483646, and the added 1 makes that 1 to
  // 2147483647, which fits a signed 32-bit number.
  constexpr std::uint32_t kLargest = std::numeric_limits<std::int32_t>::max();
  return std::to_string(1 + base::ReadLittleEndian(base::SecureRandomBytes(4)) % kLargest);
}

QuarnObject LoginData(UserId user) {
  return {{"id", user}, {"name", Accounts::NameOf(user)}, {"connectionID", NewConnectionId()}};
}

// Built as the answer to a made-up request that has a type but no id, so a push has the same shape
// as an answer.
QuarnObject Push(std::string_view type, QuarnObject data) {
  return AnswerTo({{"t", type}}, ErrorCodes::OK, std::move(data));
}

}  // namespace

Packed Pack(const QuarnObject& message, const Session& session) {
  base::Bytes bytes;
  // Cuts the buffer to the length that was really written, so that nothing after the message is
  // sent.
  bytes.resize(
      Tavro::MessagePack::MessagePackSerializerNonAlloc().Serialize(bytes, message).size());
  if (session.takesCompression && bytes.size() >= kSmallestCompressed) {
    base::Bytes compressed = base::Deflate(bytes);
    // Data that does not shrink goes out as it is, and the flag tells the receiver which of the
    // two it got.
    if (compressed.size() < bytes.size()) return {std::move(compressed), true};
  }
  return {std::move(bytes), false};
}

QuarnObject Unpack(base::ByteView payload, bool compressed) {
  // The inner call passes false, so one layer of compression is undone and no more. The limit
  // holds for the inflated size, which a small payload could otherwise drive up at will.
  if (compressed) return Unpack(base::Inflate(payload, kMaxRequestSize), false);
  const base::Value value = Tavro::MessagePack::MessagePackDeserializer::Parse(payload);
  if (const auto* map = value.If<base::Map>()) return *map;
  throw base::FormatError("The request is no map");
}

// The items are views into the given buffer, which has to outlive them. The bytes 02 00 00 AA BB
// give one item, AA BB; no bytes at all give no items.
std::vector<base::ByteView> SplitBatch(base::ByteView items) {
  constexpr std::size_t kField = Tavro::Quarn::Wire::kBatchItemLengthSize;
  std::vector<base::ByteView> split;
  while (!items.empty()) {
    if (items.size() < kField) throw base::FormatError("The batch is cut off");
    const std::size_t length = base::ReadLittleEndian(items.first(kField));
    // The check above guarantees at least `kField` bytes, so the subtraction cannot wrap.
    if (length > items.size() - kField) throw base::FormatError("The batch is cut off");
    split.push_back(items.subspan(kField, length));
    items = items.subspan(kField + length);
  }
  return split;
}

// Repeats the type and id of the request, by which a client can tell what is being answered.
QuarnObject AnswerTo(const QuarnObject& request, std::string_view errorCode, QuarnObject data) {
  return {{"t", request.SafeGetValue<std::string>("t")},
          {"errorCode", errorCode},
          {"id", request.SafeGetValue<int>("id")},
          {"data", std::move(data)}};
}

// Missing, not text, empty or longer than 256 bytes are all refused alike, so the handlers need no
// checks of their own.
std::string RequireText(const QuarnObject& data, std::string_view key) {
  const auto* text = data[key].If<std::string>();
  if (!text || text->empty() || text->size() > kLongestText) {
    throw Refusal(ErrorCodes::PARAMS_WRONG);
  }
  return *text;
}

// Keeps references to the accounts and the clock, so both have to outlive the backend.
Backend::Backend(Accounts& accounts, std::string clientKey, const base::Clock& clock)
    : _accounts(accounts), _clientKey(std::move(clientKey)), _clock(clock) {}

void Backend::Handle(const std::shared_ptr<Session>& session, const QuarnObject& request) {
  QuarnObject answer;
  try {
    answer = Dispatch(session, request);
  } catch (const Refusal& refusal) {
    // The text of a Refusal is the error code itself.
    answer = AnswerTo(request, refusal.what());
  } catch (const base::DatabaseError& error) {
    base::Log::Error("The local backend cannot use its accounts: {0}", error.what());
    answer = AnswerTo(request, ErrorCodes::SERVICE_OFFLINE);
  }
  // Stands outside the try block, so a failure to send is not answered with a second message.
  session->send(answer);
}

QuarnObject Backend::Dispatch(const std::shared_ptr<Session>& session, const QuarnObject& request) {
  Call call{_accounts, _clock, request.SafeGetValue<QuarnObject>("data"), session->user};
  if (call.data.Contains("ckey")) {
    if (call.data["ckey"] != _clientKey) throw Refusal(ErrorCodes::WRONG_TOKEN);
    // Stays set for the session, so later requests may leave the key out. A wrong key is refused
    // even for a type that needs none.
    session->showedClientKey = true;
  }

  const auto name = request.SafeGetValue<std::string>("t");
  const auto* type = std::ranges::find(kRequestTypes, name, &RequestType::name);
  if (type == std::end(kRequestTypes)) throw Refusal(kUnknownRequest);
  if (type->needs != Needs::Nothing && !session->showedClientKey)
    throw Refusal(ErrorCodes::WRONG_TOKEN);
  if (type->needs == Needs::Login && !session->user) throw Refusal(kNotLoggedIn);
  // Handled before the handler runs, so a repeated registration makes no second account; the
  // client is told again who it is.
  if (type->needs == Needs::NoLogin && session->user) {
    return AnswerTo(request, ErrorCodes::ALREADY_LOGGED_IN, LoginData(*session->user));
  }

  QuarnObject data;
  // All that follows has to stay after this. If the database fails here, the session must not end
  // up logged in to an account that was never stored, nor may others hear of changes that were not
  // kept.
  _accounts.Transaction([&] { data = type->handle(call); });

  if (call.logsIn) {
    session->user = call.logsIn;
    session->takesCompression = call.data.SafeGetValue<bool>("flagCanPack");
    // Clears out sessions that have gone, so the list does not grow with each reconnect. The new
    // one is not in it yet, since the types that log in are turned away once a session has a user.
    std::erase_if(_loggedIn, std::mem_fn(&std::weak_ptr<Session>::expired));
    _loggedIn.push_back(session);
    if (name == MessageTypes::USER_LOGIN)
      return AnswerTo(request, ErrorCodes::OK, LoginData(*call.logsIn));
    // A client counts as logged in only after a message of this type.
    session->send(Push(MessageTypes::USER_LOGIN, LoginData(*call.logsIn)));
  }
  if (!call.changedAttributes.Empty()) PushChanges(*session, call.changedAttributes);
  return AnswerTo(request, ErrorCodes::OK, data);
}

// Not to the writer: it may have moved on, and would take the older value and write it back.
void Backend::PushChanges(const Session& writer, const base::List& changes) {
  const QuarnObject push = Push("attr.changed", {{"list", changes}});
  for (const auto& entry : _loggedIn) {
    const std::shared_ptr<Session> session = entry.lock();
    // Sessions are told apart by address, as several may share the user. The loop relies on `send`
    // not calling back into the backend, where a login would change the list under it.
    if (session && session.get() != &writer && session->user == writer.user) session->send(push);
  }
}

}  // namespace local
