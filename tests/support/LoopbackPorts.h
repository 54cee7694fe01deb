#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// A TCP socket bound to an ephemeral loopback port and never listened on; `port` gets its number.
inline int BindLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port with nothing listening on it, that stays so while this process runs: the socket is
// kept open, so a connection is refused at once and no server of another test running in parallel can
// take the port over. (A port merely found free and let go may be given to the next server that asks
// for an ephemeral port.)
inline int ClosedLoopbackPort() {
  int port = 0;
  BindLoopbackSocket(port);  // the socket is left open on purpose, until the process exits
  return port;
}

// A loopback port free at the moment of the call, for a server to bind (another process may take it
// first: a caller retries with another).
inline int FreeLoopbackPort() {
  int port = 0;
  ::close(BindLoopbackSocket(port));
  return port;
}

}  // namespace testing_support
