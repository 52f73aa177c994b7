// The backend's message codecs against a general JSON library's ordered type, on the messages that
// the game and the backend trade most. Both run in turns in the same process, so that the machine's
// mood touches them alike.
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "backend/core/message/message_pack.h"
#include "backend/core/message/quarn_object.h"
#include "bench/parts.h"

namespace bench {
namespace {

using Tavro::QuarnObject;
namespace MessagePack = Tavro::MessagePack;

// Each budget is the least ratio of the library's time to ours, so higher is stricter. At 2, a
// write that takes the library 1000 ns may take ours 500 ns at most.
constexpr double kWriteBudget = 2;
constexpr double kReadBudget = 1.5;
constexpr double kJsonReadBudget = 1.5;

// A login, its answers, a player's attributes, a saved progress and a push, as the backend
// writes them.
std::vector<std::string> TypicalMessages() {
  // These are raw strings, so the backslashes reach the parsers: appInfo is one string value that
  // itself holds JSON, and reading it exercises the handling of escapes.
  std::vector<std::string> messages = {
      R"({"t":"auth.registerAndLogin","data":{"version":6,"appInfo":"{\"identifier\":\"com.tavro.lookalike\",\"version\":\"1.0.0\",\"platform\":\"Linux\",\"packageVersion\":\"6.0.4\",\"packageVersionName\":\"6.0.4\"}","ckey":"lookalike-local","auths":[],"flagAutoJoinRoom":true,"flagCanPack":true,"debugID":"slNKgzE8Cg0NZ7gQ"},"id":1})",
      R"({"t":"user.login","errorCode":"ok","data":{"id":1,"name":"Player1","connectionID":"da191da5"},"id":0})",
      R"({"t":"auth.registerAndLogin","errorCode":"ok","data":{"id":1,"uid":"b24d0c051a1f7d8725a694461f4d7bc655935404b9874682","password":"c0ffee00c0ffee00c0ffee00c0ffee00","registrationDone":true,"authsBinded":[]},"id":1})",
      R"({"t":"attr.getAll","errorCode":"ok","data":{"data":[{"key":"facebookBlob","val":null},{"key":"regTS","val":1798540036},{"key":"levelsData","val":null},{"key":"currentLevel","val":12},{"key":"coins","val":340},{"key":"hints","val":3},{"key":"rating","val":4.5},{"key":"nickname","val":"Player1"},{"key":"lastSession","val":1798543636},{"key":"flags","val":{"sound":true,"music":false,"vibration":true}}]},"id":2})",
      R"({"t":"user.ping","data":{"debugID":"slNKgzE8Cg0NZ7gQ"},"id":7})",
      R"({"t":"room.push","data":{"room":"daily","members":[{"id":1,"name":"Player1","score":1200},{"id":2,"name":"Player2","score":980},{"id":3,"name":"Player3","score":760}],"endsAt":1798600000}})",
  };
  // The progress that a player saves after a level: one entry a level won.
  std::string states = "[";
  for (int level = 0; level < 60; ++level) {
    // Doubled braces come out of fmt as single ones, and the comma leads each entry but the first.
    // Level 0 gives {"ind":0,"c":1,"m1":1,"m2":0}, and level 1 gives
    // ,{"ind":1,"c":1,"m1":1,"m2":1}.
    states += fmt::format(R"({0}{{"ind":{1},"c":1,"m1":1,"m2":{2}}})", level ? "," : "", level,
                          level % 3 == 0 ? 0 : 1);
  }
  states += "]";
  // Made a JSON string value, not parsed: dump() then adds the quotes and escapes the inner ones,
  // so levelsData travels as text that holds JSON. Without this step the message would carry a
  // plain nested array.
  nlohmann::ordered_json quoted = states;
  messages.push_back(fmt::format(
      R"({{"t":"attr.set","data":{{"attrs":[{{"key":"levelsData","val":{0}}},{{"key":"currentLevel","val":60}}],"debugID":"slNKgzE8Cg0NZ7gQ"}},"id":9}})",
      quoted.dump()));
  return messages;
}

// Nanoseconds per message of the fastest of a few rounds, which is the least disturbed one.
template <class Work>
double Fastest(int rounds, int repeats, std::size_t messages, Work&& work) {
  // Larger than a real round can take, so the first round replaces it.
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < repeats; ++i) work();
    const double nanoseconds =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // One call of work must go through all the messages once for this to hold. With 400 repeats
    // over 7 messages, a round of 2,800,000 ns comes to 1000 ns a message.
    best = std::min(best, nanoseconds / (repeats * static_cast<double>(messages)));
  }
  return best;
}

// Keeps the optimiser from dropping work whose result is not used.
std::size_t sink = 0;

}  // namespace

Status CompareCodecs(const PartOptions& options) {
  Report report;
  const int rounds = options.quick ? 2 : 15;
  const int repeats = options.quick ? 20 : 400;
  const std::vector<std::string> texts = TypicalMessages();
  const std::size_t count = texts.size();

  // The four lists follow the order of `texts` and are filled before the clock starts, so that a
  // write is timed without the parse before it and a read without the packing. Each codec later
  // reads the bytes that it packed itself.
  std::vector<QuarnObject> ours;
  std::vector<nlohmann::ordered_json> theirs;
  std::vector<base::Bytes> oursPacked;
  std::vector<std::vector<std::uint8_t>> theirsPacked;
  for (const std::string& text : texts) {
    ours.push_back(QuarnObject::FromJSONString(text).value());
    theirs.push_back(nlohmann::ordered_json::parse(text));
    base::Bytes buffer;
    MessagePack::MessagePackSerializerNonAlloc writer;
    const auto packed = writer.Serialize(buffer, ours.back());
    // Copied into a container of its own, since `buffer` lasts for one turn of this loop only.
    oursPacked.emplace_back(packed.begin(), packed.end());
    theirsPacked.push_back(nlohmann::ordered_json::to_msgpack(theirs.back()));
  }

  // Shared by all the timed writes, so that neither side pays for a new buffer with each message.
  base::Bytes buffer;
  MessagePack::MessagePackSerializerNonAlloc writer;
  std::vector<std::uint8_t> theirBuffer;
  // The functions capture this function's locals by reference, so a Pair must not outlive the
  // call.
  struct Pair {
    const char* name;
    double budget;
    std::function<void()> ours;
    std::function<void()> theirs;
  };
  const Pair pairs[] = {
      {"MessagePack write", kWriteBudget,
       [&] {
         for (const QuarnObject& message : ours) sink += writer.Serialize(buffer, message).size();
       },
       [&] {
         for (const auto& message : theirs) {
           // to_msgpack appends to the vector it is given, so without clearing, the bytes of
           // earlier messages would pile up and be counted again.
           theirBuffer.clear();
           nlohmann::ordered_json::to_msgpack(message, theirBuffer);
           sink += theirBuffer.size();
         }
       }},
      {"MessagePack read", kReadBudget,
       [&] {
         for (const base::Bytes& bytes : oursPacked) {
           // Is gives a truth value, so a message that comes out as a map adds 1 to the sink.
           sink += MessagePack::MessagePackDeserializer::Parse(bytes).Is<base::Map>();
         }
       },
       [&] {
         for (const auto& bytes : theirsPacked) {
           sink += nlohmann::ordered_json::from_msgpack(bytes).size();
         }
       }},
      {"JSON read", kJsonReadBudget,
       [&] {
         for (const std::string& text : texts) sink += QuarnObject::FromJSONString(text)->Count();
       },
       [&] {
         for (const std::string& text : texts) sink += nlohmann::ordered_json::parse(text).size();
       }},
  };
  for (const Pair& pair : pairs) {
    double oursTime = 1e300;
    double theirsTime = 1e300;
    // In turns, so that neither has the machine to itself.
    for (int turn = 0; turn < 3; ++turn) {
      // The lowest of three turns is kept, so in a full run each time is the best of 45 rounds,
      // and a disturbance has to last through all of them to show.
      oursTime = std::min(oursTime, Fastest(rounds, repeats, count, pair.ours));
      theirsTime = std::min(theirsTime, Fastest(rounds, repeats, count, pair.theirs));
    }
    // Above 1 means that ours is faster: 1500 ns against 500 ns gives 3 times.
    const double speed = theirsTime / oursTime;
    report.Figure(fmt::format("{0}, as fast as the ordered JSON library's", pair.name),
                  Fixed(speed, 2, "times"), fmt::format("{0} times or more", pair.budget),
                  speed >= pair.budget);
    report.Detail(fmt::format("{0} ns a message against {1} ns, over {2} typical messages",
                              Fixed(oursTime, 0), Fixed(theirsTime, 0), count));
  }
  // A sink still at zero means that no work left a result, so the times would say nothing and the
  // part counts as broken.
  return sink == 0 ? kBroken : report.Result();
}

}  // namespace bench
