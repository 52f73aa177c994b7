// Whom the run's TLS connections trust: the system's authorities and at most one more. Any thread.
#pragma once

#include "base/files.h"

struct ssl_ctx_st;

namespace net {

// Called before the first connection. Throws when the file holds no PEM certificate.
void TrustCertificate(const base::Path& pemFile);

// Gives an OpenSSL context the run's trusted certificates.
void ApplyTrust(ssl_ctx_st* context);

}  // namespace net
