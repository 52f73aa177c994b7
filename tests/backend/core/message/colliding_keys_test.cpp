// Keys that a peer has chosen to collide in the maps' index, through the map and every reader.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/core/message/message_pack.h"
#include "backend/core/message/quarn_object.h"
#include "base/json.h"

namespace Tavro {
namespace {

constexpr std::size_t kCount = 1000;
// The index of that many keys has this many cells, and had fewer before: a power of two.
constexpr std::size_t kCells = 2048;

// Keys that share one cell of every index under the standard library's unkeyed hash, as a peer
// who knows that hash can find them.
std::vector<std::string> CollidingKeys() {
  std::vector<std::string> keys;
  for (int i = 0; keys.size() < kCount; ++i) {
    std::string key = "k" + std::to_string(i);
    if ((std::hash<std::string_view>{}(key) & (kCells - 1)) == 0) keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> OrdinaryKeys() {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < kCount; ++i) keys.push_back("k" + std::to_string(i));
  return keys;
}

// The cells that the index's lookups stepped over while the map was built, and while each reader
// read it back.
std::vector<std::uint64_t> Probes(const std::vector<std::string>& keys) {
  QuarnObject map;
  for (const std::string& key : keys) map.Set(key, 1);
  base::Bytes buffer;
  const auto packed = MessagePack::MessagePackSerializerNonAlloc().Serialize(buffer, map);
  const std::vector<base::Map> read = {
      base::Convert<base::Map>(MessagePack::MessagePackDeserializer::Parse(packed)),
      QuarnObject::FromJSONString(map.ToJSONString()).value(),
      base::Convert<base::Map>(base::ParseJson(base::ToJson(map))),
  };
  std::vector<std::uint64_t> probes = {map.IndexProbes()};
  for (const base::Map& copy : read) {
    EXPECT_EQ(copy.Count(), kCount);
    probes.push_back(copy.IndexProbes());
  }
  return probes;
}

TEST(CollidingKeys, CostTheMapAndTheReadersNoMoreThanOrdinaryKeys) {
  const std::vector<std::uint64_t> colliding = Probes(CollidingKeys());
  const std::vector<std::uint64_t> ordinary = Probes(OrdinaryKeys());
  for (std::size_t i = 0; i < colliding.size(); ++i) {
    // Where they collide, the steps grow with the square of the count: half a million.
    EXPECT_LT(colliding[i], 4 * kCount) << "reader " << i << ", against " << ordinary[i];
    EXPECT_LT(ordinary[i], 4 * kCount) << "reader " << i;
  }
}

}  // namespace
}  // namespace Tavro
