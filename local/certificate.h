// The self-signed certificate with which the hosts speak TLS as 127.0.0.1 or localhost. It cannot
// sign others, so trusting it trusts nothing else. Made once, before the hosts' thread starts.
#pragma once

#include "base/files.h"

namespace local {

class Certificate {
 public:
  // Uses the key and the certificate in `folder`, and makes new ones when those are missing,
  // damaged or expired. Throws.
  explicit Certificate(const base::Path& folder);

  // Both are PEM files.
  const base::Path& File() const { return _file; }
  const base::Path& KeyFile() const { return _keyFile; }

 private:
  bool IsUsable() const;
  void Make() const;

  base::Path _file;
  base::Path _keyFile;
};

}  // namespace local
