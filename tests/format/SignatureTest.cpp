#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "support/TempFolder.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/Signature.h"

using engine::Bytes;
using engine::ReadFileText;
using engine::Status;
using engine::WriteFileAtomically;

using namespace versioning;

namespace {

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// PEM form of a public key, as an operator might paste it into the settings.
std::string PublicPemOf(const std::string& privatePem) {
  BIO* in = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
  BIO* out = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(out, key);
  char* data = nullptr;
  const long length = BIO_get_mem_data(out, &data);
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(out);
  EVP_PKEY_free(key);
  BIO_free(in);
  return pem;
}

}  // namespace

TEST(Signature, SignedMessageVerifiesAndAnyChangeIsDetected) {
  auto keys = GenerateSigningKeyPair();
  ASSERT_TRUE(keys) << keys.error();
  EXPECT_NE(keys->privateKeyPem.find("BEGIN PRIVATE KEY"), std::string::npos);
  EXPECT_EQ(keys->publicKey.size(), 44u);
  EXPECT_EQ(*PublicKeyOfPrivateKey(keys->privateKeyPem), keys->publicKey);

  const Bytes message = BytesOf(R"({"timestamp":1,"data":[]})");
  auto signature = SignDetached(message, keys->privateKeyPem);
  ASSERT_TRUE(signature) << signature.error();
  EXPECT_EQ(signature->size(), 88u);
  EXPECT_TRUE(VerifyDetached(message, *signature, keys->publicKey));
  EXPECT_TRUE(VerifyDetached(message, *signature + "\n", keys->publicKey));
  EXPECT_TRUE(VerifyDetached(message, *signature, PublicPemOf(keys->privateKeyPem)));

  Bytes tampered = message;
  tampered[14] = '2';
  EXPECT_FALSE(VerifyDetached(tampered, *signature, keys->publicKey));
  auto other = GenerateSigningKeyPair();
  EXPECT_FALSE(VerifyDetached(message, *signature, other->publicKey));
  std::string flipped = *signature;
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(VerifyDetached(message, flipped, keys->publicKey));
}

TEST(Signature, BadKeysAndSignaturesGiveClearErrors) {
  auto keys = GenerateSigningKeyPair();
  const Bytes message = BytesOf("m");
  const std::string signature = *SignDetached(message, keys->privateKeyPem);
  const std::pair<const char*, Status> cases[] = {
      {"no public key", VerifyDetached(message, signature, "")},
      {"public key not base64", VerifyDetached(message, signature, "not a key!")},
      {"public key of wrong length", VerifyDetached(message, signature, "AAAA")},
      {"signature not base64", VerifyDetached(message, "???", keys->publicKey)},
      {"signature of wrong length", VerifyDetached(message, "AAAA", keys->publicKey)},
  };
  for (const auto& [what, status] : cases) {
    EXPECT_FALSE(status) << what;
    EXPECT_FALSE(status.error().empty()) << what;
  }
  EXPECT_FALSE(SignDetached(message, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
  EXPECT_FALSE(PublicKeyOfPrivateKey("garbage"));
}

TEST(Signature, SignsAndVerifiesFilesWithADetachedSignatureFile) {
  testing_support::TempFolder dir;
  auto keys = GenerateSigningKeyPair();
  ASSERT_TRUE(WriteFileAtomically(dir / "versions.json", std::string_view("{\"timestamp\":3}\n")));
  ASSERT_TRUE(SignFile(dir / "versions.json", keys->privateKeyPem));
  auto sigText = ReadFileText(dir / "versions.json.sig");
  ASSERT_TRUE(sigText);
  EXPECT_EQ(sigText->size(), 89u);
  EXPECT_EQ(sigText->back(), '\n');
  EXPECT_TRUE(VerifyFile(dir / "versions.json", keys->publicKey));

  ASSERT_TRUE(WriteFileAtomically(dir / "versions.json", std::string_view("{\"timestamp\":4}\n")));
  Status tampered = VerifyFile(dir / "versions.json", keys->publicKey);
  EXPECT_FALSE(tampered);
  EXPECT_NE(tampered.error().find("does not match"), std::string::npos) << tampered.error();
  EXPECT_FALSE(VerifyFile(dir / "versions.json", keys->publicKey, dir / "missing.sig"));
}
