#pragma once

#include <cstdint>
#include <string>

#include "versioning/download/GrowingFileHasher.h"
#include "versioning/download/QueuedFileWriter.h"
#include "versioning/format/ContentHash.h"

typedef void CURL;
typedef void CURLM;

namespace versioning {

class Download;
class DownloadManager;

// The transfer code of one worker: owns one libcurl easy handle (so its connections are kept
// alive from one file to the next) and runs one download at a time into savePath + ".tmp".
// The transfer is driven through a multi handle polled in short slices, so a cancel or a
// shutdown stops it within one slice even while the server sends nothing.
class DownloadTransfer {
 public:
  // Whether `url` is a full http:// or https:// address.
  static bool IsWebAddress(const std::string& url);
  struct Result {
    bool ran = true;  // false when the download was not run at all
    bool succeeded = false;
    bool retryable = true;  // false when a new attempt cannot help (e.g. local file errors)
    std::string error;
  };

  explicit DownloadTransfer(DownloadManager& manager);
  ~DownloadTransfer();
  DownloadTransfer(const DownloadTransfer&) = delete;
  DownloadTransfer& operator=(const DownloadTransfer&) = delete;

  Result Run(Download& download);
  // Ends the current wait on the network at once, so that a stop is seen now (any thread).
  void Wake();

  static std::string TempPathOf(const std::string& savePath) { return savePath + ".tmp"; }

 private:
  struct Attempt;

  Result Fetch(Download& download, int64_t resumeFrom);
  Result VerifyAndMove(Download& download);
  void SetOptions(Attempt& attempt, int64_t resumeFrom);
  int Perform(Attempt& attempt);  // a CURLcode
  bool ShouldStop(const Attempt& attempt) const;
  static size_t OnWrite(char* data, size_t size, size_t count, void* user);
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  // The refusal of an answer whose announced length is more than the file may have; empty when
  // it may be written.
  std::string RefuseAnnouncedLength(const Attempt& attempt) const;
  // Past the attempt's overall deadline (sets the attempt's error).
  bool PastDeadline(Attempt& attempt) const;
  static int OnProgress(void* user, int64_t, int64_t, int64_t, int64_t);
  void BeginWriting(Attempt& attempt, int64_t offset);
  bool RestartBody(Attempt& attempt);
  bool WriteBody(Attempt& attempt, const char* data, size_t length);

  DownloadManager& manager_;
  CURL* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  GrowingFileHasher hash_;   // hashes the temporary file behind its writing
  QueuedFileWriter writer_;  // writes the temporary file beside the receipt of the bytes (and tells hash_)
};

}  // namespace versioning
