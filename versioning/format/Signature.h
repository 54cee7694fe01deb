#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Expected.h"

namespace versioning {

// Ed25519 signatures of the version list.
//
// - Private key: a PEM file ("-----BEGIN PRIVATE KEY-----", PKCS#8), held by the packer only.
// - Public key (a setting of the app): base64 of the raw 32-byte key; a PEM
//   "-----BEGIN PUBLIC KEY-----" text is accepted as well.
// - Detached signature file: the list's file name + ".sig", holding base64 of the raw 64-byte
//   signature over the exact bytes of the list, followed by a newline.

inline constexpr std::string_view kSignatureSuffix = ".sig";

struct SigningKeyPair {
  std::string privateKeyPem;
  std::string publicKey;  // base64 of the raw 32 bytes
};

engine::Expected<SigningKeyPair> GenerateSigningKeyPair();
engine::Expected<std::string> PublicKeyOfPrivateKey(std::string_view privateKeyPem);

// Base64 text of the signature of `message` (no newline).
engine::Expected<std::string> SignDetached(std::span<const std::uint8_t> message, std::string_view privateKeyPem);
// Ok when `signatureText` is a valid signature of `message` under `publicKeyText`.
engine::Status VerifyDetached(std::span<const std::uint8_t> message, std::string_view signatureText,
                              std::string_view publicKeyText);

// Signs `file` into `file` + ".sig".
engine::Status SignFile(const std::filesystem::path& file, std::string_view privateKeyPem);
// Verifies `file` against `signatureFile` (default: `file` + ".sig").
engine::Status VerifyFile(const std::filesystem::path& file, std::string_view publicKeyText,
                          const std::filesystem::path& signatureFile = {});

}  // namespace versioning
