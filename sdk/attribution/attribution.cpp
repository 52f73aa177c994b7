/*
 * Lists the record's fields by hand, so a field added to AttributionRecord reaches the map only
 * with an entry here. Empty texts are entered like any others.
 */
#include "sdk/attribution/attribution.h"

namespace sdk {

base::Map AttributionRecord::Properties() const {
  return {{"adid", adid},
          {"network", network},
          {"adgroup", adgroup},
          {"campaign", campaign},
          {"creative", creative},
          {"clickLabel", clickLabel},
          {"trackerName", trackerName},
          {"trackerToken", trackerToken},
          {"costType", costType},
          {"costAmount", costAmount},
          {"costCurrency", costCurrency},
          {"fbInstallReferrer", fbInstallReferrer}};
}

}  // namespace sdk
