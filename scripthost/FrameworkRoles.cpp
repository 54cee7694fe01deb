/*
 * Gives the module a main-thread action pump, a frame-rate reading and passphrase encryption of
 * strings. The pump and the counter each subscribe to a frame hook of the engine for as long as
 * they live. Any thread may raise the shared atomic flag, and the pump clears it before the next
 * frame and calls the managed drain method. The encryption part keeps no state: what decryption
 * needs besides the passphrase travels inside the text.
 */
#include "scripthost/FrameworkRoles.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <vector>

#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/core/Engine.h"

namespace scripthost {
namespace {

using dotnet::HostError;

// Raised by any thread, taken by the main thread's pump.
std::atomic<bool> actionsQueued{false};

// The release store pairs with the acquire in Drain, so what the signalling thread wrote before is
// visible there. Several signals before one frame collapse into a single drain.
void Signal() { actionsQueued.store(true, std::memory_order_release); }

}  // namespace

MainThreadPump::MainThreadPump(engine::Engine& engine)
    : engine_(engine), frameHook_(engine.preFrameHooks().Subscribe([this] { Drain(); })) {}

// The hook captures `this`, so it must be gone before the object is.
MainThreadPump::~MainThreadPump() { engine_.preFrameHooks().Unsubscribe(frameHook_); }

void MainThreadPump::Start() { engine::Engine::Current().service<MainThreadPump>(); }

void MainThreadPump::DeclareInternalCalls() {
  dotnet::InternalCalls::Add("Engine.MainThreadDispatcher::Signal", reinterpret_cast<const void*>(&Signal));
}

void MainThreadPump::Drain() {
  // The flag is cleared before the queue is drained, so a signal raised during the drain survives
  // and causes another one next frame.
  if (!actionsQueued.exchange(false, std::memory_order_acquire)) return;
  dotnet::ScriptDomain* domain = dotnet::ScriptDomain::Current();
  if (!domain) return;
  dotnet::ManagedError error;
  if (!domain->Invoke("Engine.MainThreadDispatcher", "Drain", nullptr, {}, nullptr, &error))
    dotnet::ScriptLogHandler::LogException(error);
}

FrameRateCounter::FrameRateCounter(engine::Engine& engine)
    : engine_(engine), frameHook_(engine.postFrameHooks().Subscribe([this] { Count(); })) {}

FrameRateCounter::~FrameRateCounter() { engine_.postFrameHooks().Unsubscribe(frameHook_); }

float FrameRateCounter::CurrentFps() { return engine::Engine::Current().service<FrameRateCounter>().fps(); }

// Counts frames until at least kInterval has passed, then divides by the time that really elapsed:
// 30 frames in 0.5 s give 60, and 20 frames in 0.8 s give 25.
void FrameRateCounter::Count() {
  const double now = engine_.time().unscaledTime();
  // A negative start means no reading yet; this first call only opens the interval and counts no
  // frame.
  if (intervalStart_ < 0) {
    intervalStart_ = now;
    return;
  }
  ++frames_;
  const double elapsed = now - intervalStart_;
  if (elapsed < kInterval) return;
  fps_ = static_cast<float>(frames_ / elapsed);
  frames_ = 0;
  intervalStart_ = now;
}

namespace {

constexpr std::uint8_t kFormat = 1;
// Sizes in bytes. They fix the stored layout, so changing one makes existing texts unreadable, as
// does changing kIterations.
constexpr std::size_t kSalt = 16, kNonce = 12, kTag = 16, kKey = 32;

using Bytes = std::vector<std::uint8_t>;
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The same passphrase and salt give the same key, which is how Decrypt recovers it. `salt` must
// point to kSalt readable bytes.
std::array<std::uint8_t, kKey> DeriveKey(const std::string& key, const std::uint8_t* salt) {
  if (key.empty()) throw HostError("The key is empty");
  std::array<std::uint8_t, kKey> out{};
  if (PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), salt, kSalt, StringCrypto::kIterations, EVP_sha256(),
                        kKey, out.data()) != 1)
    throw HostError("The key could not be derived");
  return out;
}

// EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator. 50
// bytes need 4 * (52 / 3) = 68 characters.
std::string Base64(const Bytes& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// EVP_DecodeBlock counts padding as data: for "TQ==" it reports 3 bytes, and the two '=' reduce
// that to 1.
Bytes FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) throw HostError("The encrypted text is not base64");
  Bytes out(3 * text.size() / 4);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw HostError("The encrypted text is not base64");
  std::size_t size = static_cast<std::size_t>(n);
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;  // padding decodes as zeros
  out.resize(size);
  return out;
}

}  // namespace

// Layout: format byte, salt, nonce, ciphertext, tag (the format byte is authenticated too).
std::string StringCrypto::Encrypt(const std::string& text, const std::string& key) {
  // GCM ciphertext is as long as the text, so the buffer is sized once: "hello" takes 1 + 16 + 12
  // + 5 + 16 = 50 bytes.
  Bytes out(1 + kSalt + kNonce + text.size() + kTag);
  out[0] = kFormat;
  std::uint8_t* salt = out.data() + 1;
  std::uint8_t* nonce = salt + kSalt;
  // Salt and nonce lie side by side, so one call fills both.
  if (RAND_bytes(salt, kSalt + kNonce) != 1) throw HostError("No random bytes for the encryption");
  const auto derived = DeriveKey(key, salt);
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  std::uint8_t* body = nonce + kNonce;
  // The update with a null output feeds the format byte in as authenticated data and has to
  // precede the text. The tag exists only after the final step.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, derived.data(), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &length, out.data(), 1) != 1 ||
      EVP_EncryptUpdate(ctx.get(), body, &length, reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), body + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, body + text.size()) != 1)
    throw HostError("The text could not be encrypted");
  return Base64(out);
}

std::string StringCrypto::Decrypt(const std::string& cipherText, const std::string& key) {
  const Bytes in = FromBase64(cipherText);
  // The length test comes first, so that in[0] exists and bodySize below cannot wrap; 45 bytes is
  // the size for an empty text.
  if (in.size() < 1 + kSalt + kNonce + kTag || in[0] != kFormat) throw HostError("The encrypted text is not in this format");
  const std::uint8_t* salt = in.data() + 1;
  const std::uint8_t* nonce = salt + kSalt;
  const std::uint8_t* body = nonce + kNonce;
  const std::size_t bodySize = in.size() - (1 + kSalt + kNonce + kTag);
  const auto derived = DeriveKey(key, salt);
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  std::string out(bodySize, '\0');
  int length = 0;
  std::array<std::uint8_t, kTag> tag{};
  // Copied because the control call takes a non-const pointer and `in` is const.
  std::copy(body + bodySize, body + bodySize + kTag, tag.begin());
  // The tag must be set before the final step, which compares it. Until that succeeds, `out` holds
  // unverified text and is not returned.
  const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, derived.data(), nonce) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), nullptr, &length, in.data(), 1) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<std::uint8_t*>(out.data()), &length, body,
                                    static_cast<int>(bodySize)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<std::uint8_t*>(out.data()) + length, &length) == 1;
  if (!ok) throw HostError("The text could not be decrypted: wrong key or altered text");
  return out;
}

}  // namespace scripthost
