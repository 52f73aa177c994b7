/*
 * Turns a value that holds JSON text into a QuarnObject, and throws when it is not text or gives
 * no object.
 */
#include "backend/api/reply.h"

namespace Tavro::Quarn::Api {

QuarnObject ParseRecordText(const base::Value& text) {
  const auto* json = text.If<std::string>();
  if (!json) throw base::ConversionError("A record's JSON is not text");
  return base::Require(QuarnObject::FromJSONString(*json), "The record in a JSON text");
}

}  // namespace Tavro::Quarn::Api
