/*
 * Answers each consent request with success on a later turn of the main thread.
 */
#include "sdk/consent/local_consent.h"

#include "base/runtime.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

constexpr Journal kJournal("consent");

}  // namespace

void LocalConsent::Update(const RequestParameters& parameters, Callback completed) {
  kJournal.Record("Update", {{"underAgeOfConsent", parameters.underAgeOfConsent}});
  // Set before the callback is posted, so that a handler asking CanRequestAds gets true.
  _status = Status::NotRequired;
  base::PostToMain([completed] { completed(std::nullopt); });
}

void LocalConsent::ShowFormIfRequired(Callback dismissed) {
  kJournal.Record("ShowFormIfRequired");
  base::PostToMain([dismissed] { dismissed(std::nullopt); });
}

}  // namespace sdk
