/*
 * Reads the id again at each enabling, not in between.
 */
#include "game/play/user_id_setter.h"

#include "backend/api/quarn_api.h"

void UserIDSetter::OnEnable() {
  userIdText->SetText(
      fmt::format("UserID : {0}", Tavro::Quarn::QuarnApi::Context().Auth()->UserID()));
}
