/*
 * Builds a request's body from the arguments marked as sent, then lets the service swap in that of
 * a matching pending request.
 */
#include "backend/api/api_module.h"

namespace Tavro::Quarn::Api {

QuarnObject QuarnApiModule::MakeBody(const std::string& messageType,
                                     std::initializer_list<Argument> arguments) const {
  QuarnObject body;
  for (const Argument& argument : arguments) {
    if (argument.isSent) body.Set(argument.key, argument.value);
  }
  return _quarnApiService.BodyFor(messageType, body);
}

}  // namespace Tavro::Quarn::Api
