// The web side as the package ships it: Debian's real nginx with the
// site file (packaging/nginx/bbsapply.conf, only its ports and paths made
// the test's own, and a certificate the test makes), websockify on the
// loopback behind it, and the form's port. A browser applies whole while
// 63 clients hold requests whose headers never end; a foreign origin, a
// folder, a fourth WebSocket from one address are refused.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "support/child_process.hpp"
#include "support/loopback_port.hpp"
#include "support/private_log.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"
#include "support/web_side.hpp"

namespace {

using ms = std::chrono::milliseconds;
using steady = std::chrono::steady_clock;

constexpr const char* nginx = "/usr/sbin/nginx";
constexpr const char* openssl = "/usr/bin/openssl";

// Runs a program to its end, its output thrown away: true when it exited 0.
bool run_quietly(const std::vector<std::string>& words) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (auto word : words) argv.push_back(strdup(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return reap_child(pid, true) == 0;
}

// One TLS connection to the loopback port, through openssl s_client: what
// is sent goes in by one pipe, what comes back out by another.
class TlsClient {
 public:
  explicit TlsClient(int port) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    child_.pid = fork();
    if (child_.pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      std::string address = "127.0.0.1:" + std::to_string(port);
      execl(openssl, "openssl", "s_client", "-quiet", "-connect", address.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    fcntl(from_, F_SETFL, O_NONBLOCK);
  }
  TlsClient(const TlsClient&) = delete;
  ~TlsClient() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
  }

  bool send(const std::string& bytes) {
    return to_ >= 0 && ::write(to_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Reads what has come; false once the server has closed the connection.
  bool take() {
    char buffer[8192];
    for (;;) {
      ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n > 0) {
        got_.append(buffer, static_cast<std::size_t>(n));
      } else {
        return !(n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR));
      }
    }
  }

  // Everything the server sent until it closed, or until `timeout`.
  const std::string& answer(ms timeout) {
    auto deadline = steady::now() + timeout;
    while (steady::now() < deadline && take()) {
      pollfd wait{from_, POLLIN, 0};
      poll(&wait, 1, 50);
    }
    return got_;
  }

  // What came until `wanted` was among it, or the time ran out.
  const std::string& answer_with(const std::string& wanted, ms timeout) {
    auto deadline = steady::now() + timeout;
    while (got_.find(wanted) == std::string::npos && steady::now() < deadline && take()) {
      pollfd wait{from_, POLLIN, 0};
      poll(&wait, 1, 50);
    }
    return got_;
  }

 private:
  Child child_;
  int to_ = -1, from_ = -1;
  std::string got_;
};

// The status line's code of an HTTP answer, or 0.
int status_of(const std::string& answer) {
  // "HTTP/1.0 " or "HTTP/1.1 ", then three digits.
  if (answer.size() < 12 || answer.compare(0, 7, "HTTP/1.") != 0 || (answer[7] != '0' && answer[7] != '1') ||
      answer[8] != ' ')
    return 0;
  for (int i = 9; i < 12; ++i) {
    if (answer[i] < '0' || answer[i] > '9') return 0;
  }
  return std::stoi(answer.substr(9, 3));
}

// The site file as shipped, on the test's own ports and paths.
std::string site_for_test(int plain_port, int tls_port, int proxy_port, const std::string& folder) {
  std::string site = TempFolder::read_file(BBSAPPLY_SOURCE_DIR "/packaging/nginx/bbsapply.conf");
  auto replace = [&](const std::string& from, const std::string& to) {
    std::size_t at = site.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "the site file has no " << from;
    while (at != std::string::npos) {
      site.replace(at, from.size(), to);
      at = site.find(from, at + to.size());
    }
  };
  replace("listen [::]:80;", "");
  replace("listen [::]:443 ssl;", "");
  replace("listen 80;", "listen 127.0.0.1:" + std::to_string(plain_port) + ";");
  replace("listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(tls_port) + " ssl;");
  replace("/etc/ssl/certs/bbsapply.pem", folder + "/cert.pem");
  replace("/etc/ssl/private/bbsapply.key", folder + "/key.pem");
  replace("/run/bbsapply-web/", folder + "/page/");
  replace("127.0.0.1:8023", "127.0.0.1:" + std::to_string(proxy_port));
  return site;
}

// nginx's own configuration around the site: everything in the folder.
std::string nginx_conf(const std::string& folder) {
  std::string user = geteuid() == 0 ? "user root root;\n" : "";
  return user + "pid " + folder + "/nginx.pid;\nerror_log " + folder +
         "/error.log;\nevents { worker_connections 512; }\nhttp {\n  include /etc/nginx/mime.types;\n"
         "  access_log off;\n  client_body_temp_path " + folder + "/tmp-body;\n  proxy_temp_path " + folder +
         "/tmp-proxy;\n  fastcgi_temp_path " + folder + "/tmp-fastcgi;\n  uwsgi_temp_path " + folder +
         "/tmp-uwsgi;\n  scgi_temp_path " + folder + "/tmp-scgi;\n  include " + folder + "/site.conf;\n}\n";
}

std::string front_missing() {
  for (const char* program : {nginx, openssl}) {
    std::string missing = program_missing(program);
    if (!missing.empty()) return missing;
  }
  return browser_missing();
}

struct WebFront : ::testing::Test {
  TempFolder folder;
  PrivateLog log{folder.path()};
  std::optional<FormPort> form;
  Child proxy, server;
  int tls_port = 0, plain_port = 0;

  void SetUp() override {
    SKIP_WITHOUT(front_missing());
    SKIP_WITHOUT(private_namespace_missing());
    auto written = run_redirected(folder.path(), "", ms(5000),
                                  {"--web-page", folder.file("page"), "--web-files", BBSAPPLY_SOURCE_DIR "/web"});
    ASSERT_EQ(written.status, 0) << written.output;
    ASSERT_TRUE(run_quietly({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout", folder.file("key.pem"),
                             "-out", folder.file("cert.pem")}));
    form.emplace(folder.path(), log.in_child());
    int proxy_port = free_port();
    proxy = start_proxy("", proxy_port, form->port(), folder.file("websockify.log"));
    ASSERT_TRUE(wait_listening(proxy_port)) << TempFolder::read_file(folder.file("websockify.log"));

    tls_port = free_port();
    plain_port = free_port();
    folder.write("site.conf", site_for_test(plain_port, tls_port, proxy_port, folder.path()));
    folder.write("nginx.conf", nginx_conf(folder.path()));
    server.pid = fork();
    if (server.pid == 0) {
      std::string prefix = folder.path() + "/";
      execl(nginx, "nginx", "-p", prefix.c_str(), "-e", folder.file("error.log").c_str(), "-c",
            folder.file("nginx.conf").c_str(), "-g", "daemon off;", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(wait_listening(tls_port)) << TempFolder::read_file(folder.file("error.log"));
  }

  // One request over TLS: the whole answer (the server closes after it).
  std::string request(const std::string& path, const std::string& headers = "") {
    TlsClient client(tls_port);
    client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(tls_port) + "\r\n" + headers +
                "Connection: close\r\n\r\n");
    return client.answer(ms(5000));
  }

  std::string upgrade_headers(const std::string& origin) const {
    return (origin.empty() ? "" : "Origin: " + origin + "\r\n") +
           "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  }
  std::string own_origin() const { return "https://127.0.0.1:" + std::to_string(tls_port); }
};

// The page's files: compressed, cached, framed by no one; a folder gives
// no listing; the plain port sends the caller to TLS.
TEST_F(WebFront, ThePageIsServedCompressedAndCachedAndAFolderIsNeverListed) {
  std::string page = request("/apply/");
  EXPECT_EQ(status_of(page), 200) << page.substr(0, 300);
  EXPECT_NE(page.find("<title>VX</title>"), std::string::npos);
  EXPECT_NE(page.find("frame-ancestors 'none'"), std::string::npos);
  std::string script = request("/apply/bbsapply-web.js", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(status_of(script), 200);
  EXPECT_NE(script.find("Content-Encoding: gzip"), std::string::npos) << script.substr(0, 400);
  EXPECT_NE(script.find("Cache-Control: max-age=3600"), std::string::npos) << script.substr(0, 400);
  std::string vendor = request("/apply/vendor/");
  EXPECT_EQ(status_of(vendor), 403) << vendor.substr(0, 300);
  EXPECT_EQ(vendor.find("Index of"), std::string::npos);

  int plain = connect_loopback(plain_port);
  ASSERT_GE(plain, 0);
  std::string get = "GET /apply/ HTTP/1.1\r\nHost: board.example.org\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::write(plain, get.data(), get.size()), static_cast<ssize_t>(get.size()));
  std::string redirect;
  char buffer[4096];
  for (ssize_t n; (n = ::read(plain, buffer, sizeof buffer)) > 0;) redirect.append(buffer, static_cast<std::size_t>(n));
  close(plain);
  EXPECT_EQ(status_of(redirect), 301);
  EXPECT_NE(redirect.find("Location: https://board.example.org/apply/"), std::string::npos) << redirect;
}

// The form's WebSocket only from the page's own origin, and at most three
// at once from one address.
TEST_F(WebFront, TheWebSocketIsOnlyThePagesOwnAndAFewFromOneAddress) {
  EXPECT_EQ(status_of(request("/apply/socket", upgrade_headers("https://elsewhere.example.org"))), 403);
  EXPECT_EQ(status_of(request("/apply/socket", upgrade_headers(""))), 403);
  EXPECT_EQ(status_of(request("/apply/socket", upgrade_headers("http://127.0.0.1:" + std::to_string(tls_port)))), 403);

  std::vector<std::unique_ptr<TlsClient>> sockets;
  for (int n = 1; n <= 4; ++n) {
    auto client = std::make_unique<TlsClient>(tls_port);
    client->send("GET /apply/socket HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(tls_port) + "\r\n" +
                 upgrade_headers(own_origin()) + "\r\n");
    const std::string& answer = client->answer_with("\r\n\r\n", ms(5000));
    EXPECT_EQ(status_of(answer), n <= 3 ? 101 : 503) << "WebSocket " << n << ": " << answer.substr(0, 200);
    sockets.push_back(std::move(client));
  }
}

// 63 clients whose request headers never end, each adding a line every
// 1.5 s (and coming back when put out), hold nothing a caller needs: a
// whole application from a browser meanwhile, and the first of them put
// out at the header deadline.
TEST_F(WebFront, ClientsThatNeverEndTheirHeadersStopNoCaller) {
  struct Slow {
    std::unique_ptr<TlsClient> client;
    steady::time_point since;
  };
  std::vector<Slow> slow(63);
  auto start = [&](Slow& each) {
    each.client = std::make_unique<TlsClient>(tls_port);
    each.client->send("GET /apply/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    each.since = steady::now();
  };
  for (auto& each : slow) start(each);
  std::atomic<bool> done{false};
  std::atomic<long> put_out_after_ms{-1};
  std::atomic<int> put_out{0};
  std::thread attacker([&] {
    int line = 0;
    while (!done) {
      for (auto& each : slow) {
        if (!each.client->take()) {
          if (put_out++ == 0)
            put_out_after_ms = std::chrono::duration_cast<ms>(steady::now() - each.since).count();
          start(each);
          continue;
        }
        each.client->send("X-Slow-" + std::to_string(++line) + ": still coming\r\n");
      }
      for (int tick = 0; tick < 30 && !done; ++tick) std::this_thread::sleep_for(ms(50));
    }
  });

  auto answers = short_answers();
  auto said = drive({"https://127.0.0.1:" + std::to_string(tls_port) + "/apply/", "whole",
                     nlohmann::json(answers).dump()});
  // The attack goes on at least until the header deadline has put one out.
  auto deadline = steady::now() + ms(20000);
  while (put_out == 0 && steady::now() < deadline) std::this_thread::sleep_for(ms(100));
  done = true;
  attacker.join();

  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  EXPECT_EQ(find(said, "title"), "VX");
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("): ABC.APP: completed, 18 answers in the file"), std::string::npos) << *line;
  ASSERT_GT(put_out.load(), 0) << "no slow client was put out";
  EXPECT_GE(put_out_after_ms.load(), 9000) << "put out before the header deadline";
  EXPECT_LE(put_out_after_ms.load(), 13000) << "held past the header deadline";
}

}  // namespace
