#pragma once
#include <atomic>
#include <string>

namespace engine {
class Engine;
}

// The hot-update framework's roles for the module: the main-thread queue's pump, the frame-rate
// counter and string encryption.
namespace scripthost {

// Runs the module's queued main-thread actions: MainThreadDispatcher.Enqueue (any thread) raises the
// flag through Signal, and the pump drains the managed queue at the start of the next frame. An engine
// service, started by MainThreadDispatcher.Initialize on the main thread.
class MainThreadPump {
 public:
  explicit MainThreadPump(engine::Engine& engine);
  ~MainThreadPump();
  MainThreadPump(const MainThreadPump&) = delete;
  MainThreadPump& operator=(const MainThreadPump&) = delete;

  static void Start();
  // Declares the one internal call that any thread may make (it only raises the flag).
  static void DeclareInternalCalls();

 private:
  void Drain();

  engine::Engine& engine_;
  int frameHook_;
};

// Frames per second over the last half second of real time; 0 until the first half second has passed
// since the first reading. An engine service.
class FrameRateCounter {
 public:
  explicit FrameRateCounter(engine::Engine& engine);
  ~FrameRateCounter();
  FrameRateCounter(const FrameRateCounter&) = delete;
  FrameRateCounter& operator=(const FrameRateCounter&) = delete;

  static float CurrentFps();
  float fps() const { return fps_; }

  static constexpr double kInterval = 0.5;

 private:
  void Count();

  engine::Engine& engine_;
  int frameHook_;
  double intervalStart_ = -1;
  int frames_ = 0;
  float fps_ = 0;
};

// Authenticated string encryption with a passphrase: AES-256-GCM under a key derived by PBKDF2-HMAC-SHA256
// (a fresh salt and nonce per text); the result is base64 text. Decrypting with another key, or text
// that was altered, is a HostError, never a wrong answer.
class StringCrypto {
 public:
  static std::string Encrypt(const std::string& text, const std::string& key);
  static std::string Decrypt(const std::string& cipherText, const std::string& key);

  static constexpr int kIterations = 10000;
};

}  // namespace scripthost
