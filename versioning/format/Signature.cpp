/*
 * Signs and verifies bytes with Ed25519 through OpenSSL, with signatures as base64 text and
 * private keys as PEM. The file functions load a whole file and pass its bytes to the detached
 * ones, which first turn the key text into an EVP_PKEY and then sign or verify in a single call. A
 * signature goes into a file of its own, so the signed file keeps its bytes. Failures travel up as
 * texts, and OpenSSL's error queue is emptied on the way so that one failure does not colour the
 * next.
 */
#include "versioning/format/Signature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/Base64.h"

using engine::Expected;
using engine::ReadFileBytes;
using engine::ReadFileText;
using engine::Status;
using engine::WriteFileAtomically;

namespace versioning {

namespace {

constexpr std::size_t kRawPublicKeySize = 32;
constexpr std::size_t kRawSignatureSize = 64;

// The deleters let unique_ptr own OpenSSL objects, so an early return frees whatever was made
// before it.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using MdContextPtr = std::unique_ptr<EVP_MD_CTX, MdContextDeleter>;
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

// Reports the oldest entry of the thread's OpenSSL error queue and drops the others. With an empty
// queue only `what` comes back, as when a call succeeds but yields an unexpected length.
std::string OpenSslError(const std::string& what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return what + " (" + text + ")";
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

Expected<KeyPtr> ReadPrivateKey(std::string_view pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key) return Expected<KeyPtr>::Failure(OpenSslError("not a PEM private key"));
  // PEM can also hold RSA or EC keys, for which the fixed sizes of 32 and 64 bytes would not hold.
  if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
    return Expected<KeyPtr>::Failure("the private key is not an Ed25519 key");
  return key;
}

Expected<KeyPtr> ReadPublicKey(std::string_view text) {
  // Trimming comes before the PEM test, since a leading blank line would otherwise send a PEM key
  // down the base64 branch.
  text = TrimSpace(text);
  if (text.empty()) return Expected<KeyPtr>::Failure("no public key configured");
  KeyPtr key;
  if (StartsWith(text, "-----BEGIN")) {
    BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    key.reset(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key) return Expected<KeyPtr>::Failure(OpenSslError("not a PEM public key"));
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
      return Expected<KeyPtr>::Failure("the public key is not an Ed25519 key");
    return key;
  }
  auto raw = DecodeBase64(text);
  // A raw key carries no type of its own, so its length is checked here: 32 bytes, which is 44
  // characters of padded base64.
  if (!raw || raw->size() != kRawPublicKeySize)
    return Expected<KeyPtr>::Failure("the public key is not base64 of 32 bytes");
  key.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()));
  if (!key) return Expected<KeyPtr>::Failure(OpenSslError("the public key is not valid"));
  return key;
}

Expected<std::string> RawPublicKeyBase64(EVP_PKEY* key) {
  std::vector<std::uint8_t> raw(kRawPublicKeySize);
  std::size_t length = raw.size();
  // `length` goes in as the buffer's capacity and comes back as the number of bytes written.
  if (EVP_PKEY_get_raw_public_key(key, raw.data(), &length) != 1 || length != kRawPublicKeySize)
    return Expected<std::string>::Failure(OpenSslError("cannot read the public key"));
  return EncodeBase64(raw);
}

}  // namespace

Expected<SigningKeyPair> GenerateSigningKeyPair() {
  using Result = Expected<SigningKeyPair>;
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) return Result::Failure(OpenSslError("cannot generate an Ed25519 key"));
  BioPtr bio(BIO_new(BIO_s_mem()));
  // The null cipher leaves the PEM unencrypted, so the caller must keep the text secret.
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return Result::Failure(OpenSslError("cannot write the private key"));
  char* data = nullptr;
  // `data` points into memory the BIO owns, so the text is copied into the pair before the BIO is
  // freed.
  const long length = BIO_get_mem_data(bio.get(), &data);
  SigningKeyPair pair;
  pair.privateKeyPem.assign(data, static_cast<std::size_t>(length));
  auto publicKey = RawPublicKeyBase64(key.get());
  if (!publicKey) return Result::Failure(publicKey.error());
  pair.publicKey = *publicKey;
  return pair;
}

Expected<std::string> PublicKeyOfPrivateKey(std::string_view privateKeyPem) {
  auto key = ReadPrivateKey(privateKeyPem);
  if (!key) return Expected<std::string>::Failure(key.error());
  return RawPublicKeyBase64(key->get());
}

Expected<std::string> SignDetached(std::span<const std::uint8_t> message, std::string_view privateKeyPem) {
  using Result = Expected<std::string>;
  auto key = ReadPrivateKey(privateKeyPem);
  if (!key) return Result::Failure(key.error());
  MdContextPtr ctx(EVP_MD_CTX_new());
  std::vector<std::uint8_t> signature(kRawSignatureSize);
  std::size_t length = signature.size();
  // The digest stays null because Ed25519 does its own hashing; it also needs the whole message at
  // once, hence the one-shot call rather than update and final steps.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key->get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &length, message.data(), message.size()) != 1 ||
      length != kRawSignatureSize)
    return Result::Failure(OpenSslError("signing failed"));
  return EncodeBase64(signature);
}

Status VerifyDetached(std::span<const std::uint8_t> message, std::string_view signatureText,
                      std::string_view publicKeyText) {
  auto key = ReadPublicKey(publicKeyText);
  if (!key) return Status::Failure(key.error());
  auto signature = DecodeBase64(signatureText);
  if (!signature || signature->size() != kRawSignatureSize)
    return Status::Failure("the signature is not base64 of 64 bytes");
  MdContextPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key->get()) != 1)
    return Status::Failure(OpenSslError("cannot start verification"));
  // The result is 1 for a match, 0 for a mismatch and may be negative for other errors, so it must
  // be compared with 1 and not tested as a truth value.
  const int verdict = EVP_DigestVerify(ctx.get(), signature->data(), signature->size(), message.data(), message.size());
  // A failed check can leave entries in the queue, which the next OpenSslError on this thread
  // would report as its own.
  ERR_clear_error();
  if (verdict != 1) return Status::Failure("the signature does not match");
  return Status::Ok();
}

Status SignFile(const std::filesystem::path& file, std::string_view privateKeyPem) {
  auto bytes = ReadFileBytes(file);
  if (!bytes) return Status::Failure(bytes.error());
  auto signature = SignDetached(*bytes, privateKeyPem);
  if (!signature) return Status::Failure(signature.error());
  std::filesystem::path signatureFile = file;
  // += extends the file name itself, keeping its extension, where / would add a path component.
  signatureFile += std::string(kSignatureSuffix);
  // The 64 signature bytes become 88 base64 characters, followed by a newline.
  return WriteFileAtomically(signatureFile, *signature + "\n");
}

Status VerifyFile(const std::filesystem::path& file, std::string_view publicKeyText,
                  const std::filesystem::path& signatureFile) {
  std::filesystem::path sigPath = signatureFile;
  // An empty path selects the place where SignFile puts the signature.
  if (sigPath.empty()) {
    sigPath = file;
    sigPath += std::string(kSignatureSuffix);
  }
  auto bytes = ReadFileBytes(file);
  if (!bytes) return Status::Failure(bytes.error());
  auto signature = ReadFileText(sigPath);
  if (!signature) return Status::Failure("no signature: " + signature.error());
  Status verdict = VerifyDetached(*bytes, *signature, publicKeyText);
  // Only the last path component goes into the message, not the directory.
  if (!verdict) return Status::Failure(file.filename().string() + ": " + verdict.error());
  return verdict;
}

}  // namespace versioning
