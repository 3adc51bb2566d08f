// A loopback HTTP/1.1 server for the tests (and benchmarks) that fetch: canned routes,
// gates that hold a response until the test opens them, bodies sent at a set rate, and
// HTTPS with a CA that the test makes (TestCertificates). Listens on 127.0.0.1 and, where
// the system has it, ::1, on a port the system picks. Runs on threads of its own, so a
// test can block in a fetch on its own thread while the server answers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace qz::testing {

// A CA and a server certificate signed by it, for "localhost", 127.0.0.1 and ::1, made
// with OpenSSL when constructed; caFile() is the CA as a PEM file in a temporary folder
// removed with the object.
class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  const std::string& caFile() const { return caFile_; }
  const std::string& certificatePem() const { return certPem_; }
  const std::string& keyPem() const { return keyPem_; }

 private:
  TempDir folder_;
  std::string caFile_, certPem_, keyPem_;
};

// What the server answers on one path.
struct Route {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
  // Content-Length: the body's size by default; a different value announces a body that
  // is longer or shorter than what is sent (the connection is closed after the body).
  // nullopt with sendLength false: no Content-Length, the body ends when the connection
  // closes.
  std::optional<uint64_t> announcedLength;
  bool sendLength = true;
  // 0: the body is sent at once; otherwise at about this many bytes per second.
  uint64_t bytesPerSecond = 0;
  // When not empty, nothing of the response is sent until openGate(gate).
  std::string gate;

  static Route text(std::string body, std::string contentType = "text/plain; charset=utf-8");
  static Route redirect(std::string location, int status = 302);
  Route& header(std::string name, std::string value);
};

// One request as the server saw it.
struct SeenRequest {
  std::string method, target;
  std::vector<std::pair<std::string, std::string>> headers;
  // The value of a header (any letter case), or nullopt.
  std::optional<std::string> header(const std::string& name) const;
};

class HttpServer {
 public:
  HttpServer();                                        // http
  explicit HttpServer(const TestCertificates& certs);  // https
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Sets the answer for a path ("/page"; the query is part of the path). Paths without a
  // route answer 404 with a short body. Thread-safe.
  void route(const std::string& path, Route r);
  // "http://127.0.0.1:PORT/path" (https with certificates).
  std::string url(const std::string& path) const;
  // The same over ::1 ("" when the system has no IPv6 loopback), and by host name.
  std::string url6(const std::string& path) const;
  std::string urlByName(const std::string& path) const;
  uint16_t port() const { return port_; }

  // Releases every response held by the gate, now and later. Thread-safe.
  void openGate(const std::string& gate);
  // Every request received so far, in order.
  std::vector<SeenRequest> requests() const;
  // Connections accepted so far.
  int connections() const { return connections_.load(); }

 private:
  void listen();
  void acceptLoop();
  void serve(int fd);
  bool waitForGate(const std::string& gate);

  std::shared_ptr<void> tls_;  // SSL_CTX when serving https
  std::string scheme_ = "http";
  int listeners_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  bool ipv6_ = false;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};

  mutable std::mutex mu_;
  std::condition_variable gateChanged_;
  std::map<std::string, std::shared_ptr<const Route>> routes_;
  std::set<std::string> openGates_;
  std::vector<SeenRequest> requests_;
  std::set<int> clients_;
  std::vector<std::thread> workers_;
};

// A listener that takes connections into the system's backlog and never answers them: a
// TLS handshake or a request sent to it waits for ever (a connect-phase time-out).
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string url(const std::string& scheme, const std::string& path) const;

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 that refuses connections: bound and never listening, so no other
// program can take it while the object lives.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string url(const std::string& path) const;

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace qz::testing
