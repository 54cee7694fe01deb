#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// One answered request as the server saw it.
struct RequestRecord {
  std::string method;
  std::string path;    // decoded, without the query
  std::string target;  // as sent by the client
  std::string range;   // the Range header, if any
  std::string body;    // the request body (the encoded form of a POST)
  int status = 0;
  std::uint64_t bytes = 0;  // body bytes sent (up to a dropped connection)
  std::string fault;        // the path (glob) of the fault rule that applied, if any
};

// Requests counted when they arrive and recorded once answered, readable from any thread.
class RequestLog {
 public:
  using Observer = std::function<void(const RequestRecord&)>;

  void CountArrival(const std::string& path);
  void Record(RequestRecord record);

  std::size_t Arrivals(std::string_view path) const;
  std::size_t TotalArrivals() const;
  std::vector<RequestRecord> Records() const;
  void Clear();

  // Called for every record, on the thread that answered the request.
  void SetObserver(Observer observer);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::size_t, std::less<>> arrivals_;
  std::size_t totalArrivals_ = 0;
  std::vector<RequestRecord> records_;
  Observer observer_;
};

}  // namespace devserver
