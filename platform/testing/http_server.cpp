// The loopback test server: an acceptor thread and one blocking thread per connection.
#include "platform/testing/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/automation/text.h"

namespace qz::testing {

namespace {

[[noreturn]] void fail(const std::string& what) {
  // Appends strerror(errno), so it must be called straight after the failing system call, before
  // anything else can change errno.
  throw std::runtime_error("test server: " + what + ": " + std::strerror(errno));
}

// A listening socket on a loopback address; port 0 lets the system pick. -1 when the
// address cannot be bound (no IPv6 loopback).
int listenOn(int family, uint16_t port, bool listening = true) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc;
  if (family == AF_INET) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_loopback;
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // With listening false the port stays bound but accepts nothing, so connections to it are
  // refused, which RefusingPort relies on.
  if (rc != 0 || (listening && ::listen(fd, 128) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads the address as IPv4; it is only called on IPv4 sockets here. Errors from getsockname are
// not checked.
uint16_t portOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// One connection's byte stream, plain or TLS.
class Stream {
 public:
  // The TLS handshake runs in the constructor. If it fails, ok() is false from the start, so serve
  // reads nothing and closes the connection.
  Stream(int fd, SSL_CTX* tls) : fd_(fd) {
    if (!tls) return;
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, fd);
    if (SSL_accept(ssl_) <= 0) {
      ERR_clear_error();
      ok_ = false;
    }
  }
  ~Stream() {
    if (!ssl_) return;
    if (ok_) SSL_shutdown(ssl_);  // close_notify: a body that ends with the connection
    SSL_free(ssl_);
    ERR_clear_error();
  }
  bool ok() const { return ok_; }
  // Once a read returns zero or less, the stream stays failed, and later reads return -1 without
  // touching the socket.
  ssize_t read(char* buf, size_t n) {
    if (!ok_) return -1;
    if (ssl_) {
      int r = SSL_read(ssl_, buf, static_cast<int>(n));
      if (r <= 0) ok_ = false;
      return r;
    }
    ssize_t r = ::recv(fd_, buf, n, 0);
    if (r <= 0) ok_ = false;
    return r;
  }
  bool write(const char* p, size_t n) {
    while (ok_ && n > 0) {
      // SSL_write takes an int length, so TLS writes go in pieces of at most 1 MiB. Plain sends
      // use MSG_NOSIGNAL, and only they are retried on EINTR.
      ssize_t w = ssl_ ? SSL_write(ssl_, p, static_cast<int>(std::min<size_t>(n, 1 << 20)))
                       : ::send(fd_, p, n, MSG_NOSIGNAL);
      if (w <= 0) {
        if (!ssl_ && w < 0 && errno == EINTR) continue;
        ok_ = false;
        break;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
    return ok_;
  }

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool ok_ = true;
};

}  // namespace

// ---- Routes and requests ----

Route Route::text(std::string body, std::string contentType) {
  Route r;
  // The body is shared, so routes copied out of the table under the lock never copy large bodies.
  r.body = std::make_shared<const std::string>(std::move(body));
  r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

Route Route::redirect(std::string location, int status) {
  Route r = text("moved\n");
  r.status = status;
  // Any status other than 301 gets the reason "Found", including for example 307.
  r.reason = status == 301 ? "Moved Permanently" : "Found";
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

Route& Route::header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

std::optional<std::string> SeenRequest::header(const std::string& name) const {
  // Header names match without regard to ASCII case, and the first match wins when a header
  // repeats.
  for (const auto& [n, v] : headers)
    if (equalsIgnoreAsciiCase(n, name)) return v;
  return std::nullopt;
}

// ---- The server ----

HttpServer::HttpServer() {
  listen();
}

HttpServer::HttpServer(const TestCertificates& certs) : scheme_("https") {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  // Held by tls_ before anything can throw, so a failed load still frees the context when the
  // half-built server is destroyed.
  tls_ = std::shared_ptr<void>(ctx, [](void* p) { SSL_CTX_free(static_cast<SSL_CTX*>(p)); });
  BIO* certBio = BIO_new_mem_buf(certs.certificatePem().data(),
                                 static_cast<int>(certs.certificatePem().size()));
  BIO* keyBio = BIO_new_mem_buf(certs.keyPem().data(), static_cast<int>(certs.keyPem().size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
            SSL_CTX_use_PrivateKey(ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  // Throws if either PEM fails to parse or the certificate and key fail to load into the context.
  if (!ok) throw std::runtime_error("test server: cannot load the certificate");
  listen();
}

void HttpServer::listen() {
  listeners_[0] = listenOn(AF_INET, 0);
  if (listeners_[0] < 0) fail("listen on 127.0.0.1");
  port_ = portOf(listeners_[0]);
  // The IPv6 listener tries the port the system gave IPv4, so url and url6 differ only in host. If
  // that fails, the listener is -1 and ipv6_ is false.
  listeners_[1] = listenOn(AF_INET6, port_);
  ipv6_ = listeners_[1] >= 0;
  // The wake pipe must exist before the acceptor starts, because the acceptor polls its read end.
  if (::pipe2(wake_, O_CLOEXEC) != 0) fail("pipe");
  acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer() {
  // stopping_ is set first, so every thread woken after it sees the stop: the acceptor through the
  // pipe, workers blocked in I/O through the shutdown, and gate waiters through the notify.
  stopping_ = true;
  [[maybe_unused]] ssize_t w = ::write(wake_[1], "x", 1);
  {
    std::lock_guard lock(mu_);
    for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);  // unblocks reads and writes
  }
  gateChanged_.notify_all();
  acceptor_.join();
  // The acceptor is joined before the workers, so workers_ can no longer grow while it is being
  // walked.
  for (auto& t : workers_) t.join();  // the acceptor, now gone, was the only one adding
  for (int fd : listeners_)
    if (fd >= 0) ::close(fd);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void HttpServer::route(const std::string& path, Route r) {
  std::lock_guard lock(mu_);
  routes_[path] = std::make_shared<const Route>(std::move(r));
}

std::string HttpServer::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpServer::url6(const std::string& path) const {
  // Empty when there is no IPv6 loopback listener.
  return ipv6_ ? scheme_ + "://[::1]:" + std::to_string(port_) + path : "";
}

std::string HttpServer::urlByName(const std::string& path) const {
  return scheme_ + "://localhost:" + std::to_string(port_) + path;
}

void HttpServer::openGate(const std::string& gate) {
  {
    std::lock_guard lock(mu_);
    openGates_.insert(gate);
  }
  gateChanged_.notify_all();
}

std::vector<SeenRequest> HttpServer::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

bool HttpServer::waitForGate(const std::string& gate) {
  std::unique_lock lock(mu_);
  gateChanged_.wait(lock, [&] { return stopping_ || openGates_.count(gate) > 0; });
  // Returns false when the server stops while waiting, so the worker drops the connection without
  // answering.
  return !stopping_;
}

void HttpServer::acceptLoop() {
  for (;;) {
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {listeners_[0], POLLIN, 0}, {listeners_[1], POLLIN, 0}};
    // Without IPv6 only the pipe and the IPv4 listener are polled, because listeners_[1] is -1.
    int n = ::poll(fds, ipv6_ ? 3 : 2, -1);
    if (stopping_) return;
    // An interrupted or empty poll simply polls again.
    if (n <= 0) continue;
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & POLLIN)) continue;
      int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(mu_);
      // Checked under mu_, the same lock the destructor holds while shutting clients down, so no
      // connection can be added that it would miss.
      if (stopping_) {  // the destructor has shut the known connections already
        ::close(fd);
        return;
      }
      clients_.insert(fd);
      ++connections_;
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }
}

void HttpServer::serve(int fd) {
  // A client that goes away mid-write must not kill the test with SIGPIPE (TLS writes go
  // through write(2), which takes no MSG_NOSIGNAL): blocked on this thread only.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  {
    Stream s(fd, static_cast<SSL_CTX*>(tls_.get()));
    std::string in;
    char buf[16384];
    // Serves requests one after another on the same connection until the client or the route asks
    // for a close.
    while (s.ok() && !stopping_) {
      size_t end;
      // Reads until the blank line that ends the head, but stops adding once 64 KiB are buffered.
      // A head that never ends, an EOF or a read error closes the connection.
      while ((end = in.find("\r\n\r\n")) == std::string::npos && in.size() < 65536) {
        ssize_t n = s.read(buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
      }
      if (end == std::string::npos) break;
      std::string head = in.substr(0, end);
      in.erase(0, end + 4);

      SeenRequest req;
      size_t lineEnd = head.find("\r\n");
      std::string requestLine = head.substr(0, lineEnd);
      // The target lies between the first and last spaces, so "GET /a b HTTP/1.1" gives "/a b". A
      // line with one space or none ends the connection.
      size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
      if (sp1 == std::string::npos || sp2 <= sp1) break;
      req.method = requestLine.substr(0, sp1);
      req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      // Only an exact "HTTP/1.0" counts; any other version is served as HTTP/1.1.
      bool http10 = requestLine.substr(sp2 + 1) == "HTTP/1.0";
      // pos points at the CRLF before each header line. Lines without a colon are skipped, and
      // spaces before the value are dropped, but trailing spaces are kept.
      for (size_t pos = lineEnd; pos != std::string::npos && pos < head.size();) {
        size_t next = head.find("\r\n", pos + 2);
        std::string line =
            head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        pos = next;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t v = line.find_first_not_of(' ', colon + 1);
        req.headers.emplace_back(line.substr(0, colon),
                                 v == std::string::npos ? "" : line.substr(v));
      }
      // A request body is read and dropped.
      size_t bodyLength = 0;
      if (auto cl = req.header("Content-Length"))
        bodyLength = std::strtoul(cl->c_str(), nullptr, 10);
      while (in.size() < bodyLength) {
        ssize_t n = s.read(buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
      }
      // Bytes past the body stay in the buffer as the start of the next pipelined request.
      in.erase(0, std::min(bodyLength, in.size()));
      bool clientCloses =
          http10 || equalsIgnoreAsciiCase(req.header("Connection").value_or(""), "close");

      std::shared_ptr<const Route> route;
      {
        std::lock_guard lock(mu_);
        // Recorded before routing and before any gate wait, so requests() already shows a request
        // that is held at a gate.
        requests_.push_back(req);
        auto it = routes_.find(req.target);
        if (it != routes_.end()) route = it->second;
      }
      if (!route) {
        // An unknown target gets a 404 built afresh for each request.
        Route missing = Route::text("Not Found\n");
        missing.status = 404;
        missing.reason = "Not Found";
        route = std::make_shared<const Route>(std::move(missing));
      }
      if (!route->gate.empty() && !waitForGate(route->gate)) break;

      const std::string& body = *route->body;
      // exact requires the announced length to match the body. Announcing 100 bytes but sending 40
      // adds Connection: close, and so does sending no Content-Length, so the close marks where
      // the body ends.
      bool exact = route->sendLength && route->announcedLength.value_or(body.size()) == body.size();
      bool closeAfter = clientCloses || !exact;
      std::string out = "HTTP/1.1 " + std::to_string(route->status) + " " + route->reason + "\r\n";
      for (const auto& [n, v] : route->headers) out += n + ": " + v + "\r\n";
      if (route->sendLength)
        out += "Content-Length: " + std::to_string(route->announcedLength.value_or(body.size())) +
               "\r\n";
      if (closeAfter) out += "Connection: close\r\n";
      out += "\r\n";
      if (!s.write(out.data(), out.size())) break;
      if (route->bytesPerSecond == 0) {
        if (!s.write(body.data(), body.size())) break;
      } else {
        // Slices every 20 ms, paced against the start so the rate holds on average.
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        // Sends 20 ms worth of data at a time: at 1000 bytes/s the slices are 20 bytes, and after
        // 200 bytes the thread sleeps until 200 ms past the start. Rates below 50 send 1-byte
        // slices.
        size_t slice = std::max<size_t>(1, route->bytesPerSecond / 50), sent = 0;
        while (sent < body.size() && !stopping_) {
          size_t n = std::min(slice, body.size() - sent);
          if (!s.write(body.data() + sent, n)) break;
          sent += n;
          std::this_thread::sleep_until(
              start + std::chrono::microseconds(sent * 1000000 / route->bytesPerSecond));
        }
        // A body cut short by a write error or by a stop ends the connection.
        if (sent < body.size()) break;
      }
      if (closeAfter) break;
    }
  }
  std::lock_guard lock(mu_);
  // The descriptor is removed from clients_ under the lock before it is closed, so the destructor
  // never shuts down a descriptor number that the system has since reused.
  clients_.erase(fd);
  ::close(fd);
}

// ---- Listeners that do not answer ----

SilentListener::SilentListener() {
  // Listens but never accepts: connections wait in the backlog and no reply ever comes.
  fd_ = listenOn(AF_INET, 0);
  if (fd_ < 0) fail("listen on 127.0.0.1");
  port_ = portOf(fd_);
}

SilentListener::~SilentListener() {
  ::close(fd_);
}

std::string SilentListener::url(const std::string& scheme, const std::string& path) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

RefusingPort::RefusingPort() {
  // Bound but not listening, so a connection to this port is refused while no other socket can
  // take it.
  fd_ = listenOn(AF_INET, 0, false);
  if (fd_ < 0) fail("bind on 127.0.0.1");
  port_ = portOf(fd_);
}

RefusingPort::~RefusingPort() {
  ::close(fd_);
}

std::string RefusingPort::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace qz::testing
