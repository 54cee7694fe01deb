// Certificate verification stays on: a server with a self-signed certificate is refused.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "support/TempFolder.h"
#include "engine/web/WebRequest.h"
#include "support/SelfSignedCertificate.h"
#include "web/WebTestSupport.h"

namespace engine {
namespace {

using testing_support::WriteSelfSignedCertificate;

// Starts a local HTTPS server on a certificate written for this run, sends it one request and
// expects the request to end in an error that names the certificate. Status 0 and an empty body
// show that no response reached the caller. The flag set in the route handler covers the other
// side: the request must not get as far as the route.
TEST(WebRequestTlsTest, RefusesAServerWhoseCertificateIsNotTrusted) {
  testing_support::TempFolder folder("web-tls");
  ASSERT_TRUE(WriteSelfSignedCertificate(folder / "cert.pem", folder / "key.pem"));
  httplib::SSLServer server((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  bool answered = false;
  server.Get("/secret", [&](const httplib::Request&, httplib::Response& response) {
    answered = true;
    response.set_content("secret", "text/plain");
  });
  // The system picks a free port, so the test does not depend on a fixed one.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  WebRequest request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
  request.Send();
  WaitUntilDone(request);
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_NE(request.ErrorText().find("certificate"), std::string::npos) << request.ErrorText();
  EXPECT_EQ(request.BodyText(), "");

  server.stop();
  listener.join();
  // Read after the join, because the handler would set this plain bool on a server thread.
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace engine
