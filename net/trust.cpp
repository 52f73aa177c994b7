#include "net/trust.h"

#include <memory>

#include <openssl/ssl.h>

#include "base/runtime.h"

namespace net {
namespace {

// The system's authorities are looked up in their folder one at a time, as they are needed.
// Loading their bundle instead would cost every connection tens of milliseconds.
struct Trust {
  Trust() {
    X509_LOOKUP* folder = X509_STORE_add_lookup(store.get(), X509_LOOKUP_hash_dir());
    X509_LOOKUP_add_dir(folder, nullptr, X509_FILETYPE_DEFAULT);
  }

  std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store{X509_STORE_new(), X509_STORE_free};
};

}  // namespace

void TrustCertificate(const base::Path& pemFile) {
  if (X509_STORE_load_file(base::Slot<Trust>().store.get(), pemFile.c_str()) != 1) {
    throw base::FormatError("Cannot read a certificate from " + pemFile.string());
  }
}

void ApplyTrust(ssl_ctx_st* context) {
  SSL_CTX_set1_verify_cert_store(context, base::Slot<Trust>().store.get());
}

}  // namespace net
