/*
 * Wraps OpenSSL's built-in digest descriptors, which are static to the library, so nothing here
 * frees them.
 */
#include "common/HashAlgorithm.h"

#include <openssl/evp.h>

namespace Vesper {

HashAlgorithm HashAlgorithm::MD5() { return HashAlgorithm(EVP_md5()); }
HashAlgorithm HashAlgorithm::SHA1() { return HashAlgorithm(EVP_sha1()); }
HashAlgorithm HashAlgorithm::SHA256() { return HashAlgorithm(EVP_sha256()); }

}  // namespace Vesper
