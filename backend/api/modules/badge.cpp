#include "backend/api/modules/badge.h"

namespace Tavro::Quarn::Api {

bool QuarnApiModuleBadge::Get(const GetCallback& callback) {
  return Send("badge.get", {}, callback, "list");
}

}  // namespace Tavro::Quarn::Api
