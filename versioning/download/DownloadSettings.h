#pragma once

#include <memory>
#include <string>

#include "versioning/download/FileLayer.h"

namespace versioning {

struct DownloadSettings {
  int parallelism = 8;  // worker threads, one transfer each
  int maxRetries = 3;   // automatic retries of a failed transfer (per download)
  long connectTimeoutSeconds = 15;
  // A stalled transfer, slower than lowSpeedBytesPerSecond for lowSpeedSeconds, fails (and is
  // retried where retries are on): a server that drips bytes cannot hold a download for ever.
  long lowSpeedBytesPerSecond = 512;
  long lowSpeedSeconds = 20;
  // An overall deadline per transfer, so that a server just above the stall floor cannot hold a
  // download for hours: the transfer fails (and is retried where retries are on, resuming) once
  // it has run longer than deadlineGraceSeconds plus its bytes at minMeanBytesPerSecond (the
  // bytes still expected when the size is known, else the bytes received so far).
  long minMeanBytesPerSecond = 16 * 1024;
  long deadlineGraceSeconds = 30;
  // Flush a finished file to storage before moving it into place, and the folder after, so that
  // a power loss cannot leave a short or empty file under the final name (a killed process is
  // safe either way: the file is moved only once verified). The version manager writes its
  // lists the same way. The cost: `vesper-bench update`.
  bool syncBeforeMove = true;
  // How files are flushed and moved; null: the system's (FileLayer::Standard()).
  std::shared_ptr<FileLayer> fileLayer{};
  // Certificate bundle for TLS verification; empty uses the system's store.
  std::string caFile{};
};

}  // namespace versioning
