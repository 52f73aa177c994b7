/*
 * Provides the key and the self-signed certificate of the hosts, kept as two PEM files in one
 * folder. The constructor reads both and checks that they belong together and are within their
 * dates; if not, it makes a new pair and writes it over the old one. Trouble while reading only
 * leads to a new pair, while trouble in making one throws.
 */
#include "local/certificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "base/random.h"

namespace local {
namespace {

// Peers check the dates against the machine's clock, so the injected one has no say here.
constexpr int kValidDays = 3650;

// The deleter is a plain function pointer returning nothing, which is why BIO_vfree is used:
// BIO_free returns an int.
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

void Check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("Cannot make a TLS certificate");
}

// Gives null for a file that is missing or damaged. The errors stay in OpenSSL's queue, for the
// caller to clear.
template <class T, class Read>
Owned<T> ReadPem(const base::Path& file, Read read, void (*free)(T*)) {
  const Owned<BIO> source(BIO_new_file(file.c_str(), "r"), BIO_vfree);
  // The empty passphrase keeps OpenSSL from asking the terminal for one.
  char passphrase[] = "";
  return {source ? read(source.get(), nullptr, nullptr, passphrase) : nullptr, free};
}

template <class Write>
void WritePem(const base::Path& file, const Write& write) {
  const Owned<BIO> memory(BIO_new(BIO_s_mem()), BIO_vfree);
  // Encoding into memory first means that a failure here leaves the file as it was.
  Check(memory && write(memory.get()) == 1);
  char* text = nullptr;
  // `text` points into the BIO's own buffer and has no terminating zero, so it needs the size, and
  // `memory` has to live until the file is written.
  const long size = BIO_get_mem_data(memory.get(), &text);
  base::WriteFile(file, std::string_view(text, size));
}

void AddExtension(X509* certificate, int id, const char* value) {
  // X509_add_ext puts in a copy, so this one is still ours to free. The -1 appends it at the end.
  const Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, nullptr, id, value),
                                        X509_EXTENSION_free);
  Check(extension && X509_add_ext(certificate, extension.get(), -1) == 1);
}

}  // namespace

Certificate::Certificate(const base::Path& folder)
    : _file(folder / "certificate.pem"), _keyFile(folder / "key.pem") {
  if (!IsUsable()) Make();
}

bool Certificate::IsUsable() const {
  const auto certificate = ReadPem(_file, PEM_read_bio_X509, X509_free);
  const auto key = ReadPem(_keyFile, PEM_read_bio_PrivateKey, EVP_PKEY_free);
  // X509_cmp_current_time gives 0 for a date that it cannot read, which fails either comparison,
  // so such a certificate counts as unusable.
  const bool usable = certificate && key &&
                      X509_check_private_key(certificate.get(), key.get()) == 1 &&
                      X509_cmp_current_time(X509_get0_notBefore(certificate.get())) < 0 &&
                      X509_cmp_current_time(X509_get0_notAfter(certificate.get())) > 0;
  // Errors left in this thread's queue by a missing file could be taken for those of a later
  // OpenSSL call.
  ERR_clear_error();
  return usable;
}

void Certificate::Make() const {
  const Owned<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
  const Owned<X509> owner(X509_new(), X509_free);
  X509* certificate = owner.get();
  Check(key && certificate);

  // Belongs to the certificate and must not be freed. It serves as the issuer as well, so it has
  // to be filled in before it is copied there.
  X509_NAME* name = X509_get_subject_name(certificate);
  const base::ByteView commonName = base::AsBytes("Lookalike local hosts");
  // Stops at the first step that fails. The `| 1` keeps the serial number from being zero, and a
  // start one day back allows for a clock that is somewhat behind.
  Check(X509_set_version(certificate, X509_VERSION_3) &&
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), base::FreshSeed() | 1) &&
        X509_time_adj_ex(X509_getm_notBefore(certificate), -1, 0, nullptr) &&
        X509_time_adj_ex(X509_getm_notAfter(certificate), kValidDays, 0, nullptr) &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName.data(),
                                   static_cast<int>(commonName.size()), -1, 0) &&
        X509_set_issuer_name(certificate, name) && X509_set_pubkey(certificate, key.get()));
  // TLS clients compare the host with these names, so both ways of addressing this machine have to
  // be listed.
  AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(certificate, NID_ext_key_usage, "serverAuth");
  // Comes after all the fields and extensions, since the signature covers them. It returns the
  // signature's size, hence the comparison with 0.
  Check(X509_sign(certificate, key.get(), EVP_sha256()) > 0);

  // The key goes first. If the program stops before the certificate is written, the old
  // certificate does not match the new key, and the next start makes both again.
  WritePem(_keyFile, [&](BIO* to) {
    return PEM_write_bio_PrivateKey(to, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  using std::filesystem::perms;
  std::filesystem::permissions(_keyFile, perms::owner_read | perms::owner_write);
  WritePem(_file, [&](BIO* to) { return PEM_write_bio_X509(to, certificate); });
}

}  // namespace local
