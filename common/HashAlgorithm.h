#pragma once
#include <openssl/types.h>

#include <string>

namespace Vesper {

// A message-digest algorithm, backed by an OpenSSL digest.
class HashAlgorithm {
 public:
  static HashAlgorithm MD5();
  static HashAlgorithm SHA1();
  static HashAlgorithm SHA256();
  // Any other OpenSSL digest; a null digest makes every hash fail.
  explicit HashAlgorithm(const EVP_MD* digest) : digest_(digest) {}

  const EVP_MD* Digest() const { return digest_; }

 private:
  const EVP_MD* digest_;
};

}  // namespace Vesper
