#include "backend/api/api_module.h"

namespace Tavro::Quarn::Api {

QuarnObject ParseRecordText(const base::Value& text) {
  const auto* json = text.If<std::string>();
  if (!json) throw base::ConversionError("A record's JSON is not text");
  return base::Require(QuarnObject::FromJSONString(*json), "The record in a JSON text");
}

QuarnObject QuarnApiModule::MakeBody(const std::string& messageType,
                                     std::initializer_list<Argument> arguments) const {
  QuarnObject body;
  for (const Argument& argument : arguments) {
    if (argument.isSent) body.Set(argument.key, argument.value);
  }
  return _quarnApiService.BodyFor(messageType, body);
}

}  // namespace Tavro::Quarn::Api
