/*
 * Derives a stable identifier by hashing the device identifier, then posts the answer.
 */
#include "sdk/ads/local_advertising_id.h"

#include "base/digest.h"
#include "base/runtime.h"
#include "base/text.h"
#include "engine/scene/application.h"

namespace sdk {

bool LocalAdvertisingId::Request(base::Delegate<const Answer&> callback) {
  const std::string seed = "advertising " + engine::Application::DeviceIdentifier();
  std::string id = base::ToHex(base::Sha256(base::AsBytes(seed))).substr(0, 32);
  // Each position counts the dashes already inserted, so the order matters; the 32 digits become
  // groups of 8, 4, 4, 4 and 12.
  for (const std::size_t dash : {8, 13, 18, 23}) id.insert(dash, 1, '-');
  base::PostToMain([callback, id] { callback({.id = id, .trackingEnabled = true}); });
  return true;
}

}  // namespace sdk
