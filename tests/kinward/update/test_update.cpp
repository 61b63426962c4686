// The update check against a small HTTP server on 127.0.0.1 that the tests
// run themselves: the version file read strictly, only whole 200 answers
// counted, every wait ended, and the archive replaced only by a whole one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "update/UpdateCheck.h"
#include "update/UpdateInstall.h"
#include "update/frmUpdate.h"
#include "update/frmUpdateCheck.h"
#include "override_cursors.h"
#include "shell/BusyPointer.h"
#include "testsupport.h"
#include "textio.h"

namespace {

const std::string kNoConnection =
    "Could not connect to server...  Check your internet connection or try again later.";
const std::string kTimedOut =
    "Could not connect to update server...  Check your internet connection or try again later.";
const std::string kFailed = "Download failed. Please try again later.";

struct Recorded : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::Ok;
  }
};

// How the server answers one path.
struct Route {
  enum class Mode {
    Whole,        // the status, Content-Length and the body
    Silent,       // reads the request and never answers
    Truncated,    // announces twice the body, sends it and hangs up
    Unannounced,  // no Content-Length: the body, then the connection closes
  };
  int status = 200;
  QByteArray body;
  Mode mode = Mode::Whole;
};

class TinyServer : public QObject {
 public:
  TinyServer() {
    // Straight to 127.0.0.1, whatever proxy the machine's environment names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connections;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  update::Settings settings(const std::string& installFolder) const {
    update::Settings s;
    s.server = QUrl(QString("http://127.0.0.1:%1").arg(server_.serverPort()));
    s.installFolder = installFolder;
    return s;
  }
  quint16 port() const { return server_.serverPort(); }
  std::map<QByteArray, Route> routes;
  std::map<QByteArray, QByteArray> redirects;   // path: the Location of a 302
  std::vector<QByteArray> asked;
  int connections = 0;
  // Called once a request has been read whole: the moment a test acts on a
  // transfer under way, whatever the machine's load.
  std::function<void()> onAsked;

 private:
  void serve(QTcpSocket* s) {
    QByteArray& request = pending_[s];
    request += s->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> words = request.split(' ');
    const QByteArray path = words.size() > 1 ? words[1] : QByteArray();
    pending_.erase(s);
    asked.push_back(path);
    if (onAsked) onAsked();
    auto it = routes.find(path);
    const Route r = it != routes.end() ? it->second
                                       : Route{404, "<html><body>Not Found</body></html>"};
    if (r.mode == Route::Mode::Silent) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) +
                      (r.status == 200 ? " OK" : " Not Found") + "\r\nConnection: close\r\n";
    if (r.mode == Route::Mode::Whole)
      head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    if (r.mode == Route::Mode::Truncated)
      head += "Content-Length: " + QByteArray::number(r.body.size() * 2) + "\r\n";
    if (auto to = redirects.find(path); to != redirects.end()) head += "Location: " + to->second + "\r\n";
    s->write(head + "\r\n" + r.body);
    s->disconnectFromHost();
  }
  QTcpServer server_;
  std::map<QTcpSocket*, QByteArray> pending_;
};

// An endless chunked answer with no length, sent from a thread of its own as
// fast as the client takes it: a server that never stops. Bounded all the
// same: it ends when the client hangs up, after kMaxBytes or after
// kMaxSeconds, whichever comes first.
class EndlessServer {
 public:
  static constexpr long long kMaxBytes = 1LL << 30;
  static constexpr int kMaxSeconds = 30;

  EndlessServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), len), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~EndlessServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  quint16 port = 0;
  std::atomic<long long> sent{0};

 private:
  bool wait(int fd, short events, std::chrono::steady_clock::time_point end) {
    pollfd p{fd, events, 0};
    while (!stop_ && std::chrono::steady_clock::now() < end)
      if (::poll(&p, 1, 50) > 0) return true;
    return false;
  }
  void run() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kMaxSeconds);
    if (!wait(listener_, POLLIN, end)) return;
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && wait(c, POLLIN, end)) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
    std::size_t at = 0;
    while (sent < kMaxBytes && wait(c, POLLOUT, end)) {
      if (at == out.size()) {
        out = chunk;
        at = 0;
      }
      const ssize_t n = ::send(c, out.data() + at, out.size() - at, MSG_NOSIGNAL);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
      sent += n;
    }
    ::close(c);
  }
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A port that was just free: nothing answers there.
QUrl refusedServer() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return QUrl(QString("http://127.0.0.1:%1").arg(port));
}

void waitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

const QByteArray kVersion = "/~kinward/update.txt";
const QByteArray kArchive = "/~kinward/kinwardinstall.zip";

// ------------------------------------------------------------------ model

TEST(UpdateVersionText, LeadingNumberReadsOnlyAPointedNumberAtTheStart) {
  struct Case {
    std::string text;
    float value;
  } cases[] = {
      {"1.3\r\nA newer version with more text", 1.3f},
      {" \t\n2.5", 2.5f},
      {"1 . 4", 1.4f},   // blanks inside are skipped as well
      {"1.2.3", 1.2f},
      {".5", 0.5f},
      {"7", 7.0f},
      {"1e5", 1.0f},     // no exponent: a letter ends the number
      {"1,5", 1.0f},     // the decimal separator is a point whatever the locale
      {"-2.0", 0.0f},
      {"+2.0", 0.0f},
      {".", 0.0f},
      {"", 0.0f},
      {"<html><body>Welcome</body></html>", 0.0f},
      {std::string(60, '9'), 0.0f},   // no single-precision value holds it
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(update::leadingNumber(c.text), c.value) << c.text;
}

TEST(UpdateVersionText, ComparedWithOursInSinglePrecision) {
  EXPECT_EQ(update::compareVersion(""), -1.0f);
  EXPECT_EQ(update::compareVersion("1.201"), 0.0f);
  EXPECT_EQ(update::compareVersion("1.2"), 0.0f);
  EXPECT_EQ(update::compareVersion("garbage"), 0.0f);
  EXPECT_FLOAT_EQ(update::compareVersion("1.2011"), 1.2011f);
  // Equal to ours once narrowed to single precision.
  EXPECT_EQ(update::compareVersion("1.20100000001"), 0.0f);
  EXPECT_FLOAT_EQ(update::compareVersion("2"), 2.0f);
}

TEST(UpdateSettings, OnlyAPlainHttpServerIsTaken) {
  struct Case {
    QString text;
    QString server;   // empty: none configured
  } cases[] = {
      {"http://updates.example.org", "http://updates.example.org"},
      {" https://updates.example.org:8443/ ", "https://updates.example.org:8443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"", ""},
      {"updates.example.org", ""},
      {"ftp://updates.example.org", ""},
      {"file:///etc/passwd", ""},
      {"http://updates.example.org/other/path", ""},
      {"http://user:secret@updates.example.org", ""},
      {"http://updates.example.org/?q=1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(update::parseServer(c.text).toString(), c.server) << c.text.toStdString();
}

TEST(UpdateSettings, ReadFromTheProgramFolderWithNoneByDefault) {
  kwtest::TempDir dir;
  update::Settings none = update::loadSettings(dir.path());
  EXPECT_TRUE(none.server.isEmpty());
  EXPECT_TRUE(none.versionUrl().isEmpty());
  EXPECT_EQ(none.installFolder, dir.path() + "/install");

  dir.write("kinward.ini", "[update]\nserver=http://updates.example.org:8080\n");
  update::Settings s = update::loadSettings(dir.path());
  EXPECT_EQ(s.versionUrl().toString(), "http://updates.example.org:8080/~kinward/update.txt");
  EXPECT_EQ(s.archiveUrl().toString(), "http://updates.example.org:8080/~kinward/kinwardinstall.zip");
  EXPECT_EQ(s.siteText(), "http://updates.example.org:8080/~kinward/");
}

// ------------------------------------------------------------------ the check

struct CheckCase {
  const char* name;
  std::optional<Route> route;   // none: the server has no version file (404)
  float expected;
  std::vector<std::string> messages;
};

TEST(UpdateCheckWindow, AnswersOfTheServer) {
  const CheckCase cases[] = {
      {"current", Route{200, "1.201\r\n"}, 0.0f, {}},
      {"newer", Route{200, "1.3\r\nNew reports and faster analyses.\r\n"}, 1.3f, {}},
      {"garbage", Route{200, "<html><body>Welcome</body></html>"}, 0.0f, {}},
      {"404 page", std::nullopt, -1.0f, {kNoConnection}},
      {"500 with a version", Route{500, "9.9"}, -1.0f, {kNoConnection}},
      {"empty", Route{200, ""}, -1.0f, {kNoConnection}},
      {"oversized", Route{200, "2.0" + QByteArray(8000, ' ')}, -1.0f, {kNoConnection}},
      {"oversized, unannounced",
       Route{200, "2.0" + QByteArray(8000, ' '), Route::Mode::Unannounced}, -1.0f, {kNoConnection}},
      {"cut off", Route{200, "2.0\r\n", Route::Mode::Truncated}, -1.0f, {kNoConnection}},
      {"slow", Route{200, "2.0", Route::Mode::Silent}, -1.0f, {kTimedOut, kNoConnection}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server;
    if (c.route) server.routes[kVersion] = *c.route;
    Recorded messages;
    frmUpdateCheck w(server.settings("/nonexistent"), messages);
    // Every answer but the silent one comes long before the window's own
    // limit (100 ticks of 100 ms). The silent server's wait runs out in a
    // fraction of a second, counted from its having the request, so that a
    // loaded machine cannot make the limit overtake an answer or a request.
    if (c.route && c.route->mode == Route::Mode::Silent)
      server.onAsked = [&w] { w.Timer1->setInterval(1); };
    std::optional<float> result;
    w.showResult = [&](float v) { result = v; };
    w.show();
    waitFor([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_FLOAT_EQ(*result, c.expected);
    EXPECT_EQ(messages.shown, c.messages);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.Inet1->busy());
    // Only the version file is asked for. A server that hangs up at once can
    // be asked a second time: the network layer sends a GET again when the
    // connection closes before it has read the answer, as a loaded machine
    // sometimes makes it.
    EXPECT_FALSE(server.asked.empty());
    for (const QByteArray& path : server.asked) EXPECT_EQ(path, kVersion);
  }
}

TEST(UpdateCheckWindow, NoServerAndARefusedConnectionAreNoAnswer) {
  for (const QUrl& url : {QUrl(), refusedServer()}) {
    update::Settings s;
    s.server = url;
    Recorded messages;
    frmUpdateCheck w(s, messages);
    std::optional<float> result;
    w.showResult = [&](float v) { result = v; };
    w.show();
    waitFor([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value()) << url.toString().toStdString();
    EXPECT_EQ(*result, -1.0f);
    EXPECT_EQ(messages.shown, std::vector<std::string>{kNoConnection});
  }
}

TEST(UpdateCheckWindow, CancelStopsTheWaitAndEndsAsAFailedCheck) {
  TinyServer server;
  server.routes[kVersion] = Route{200, "2.0", Route::Mode::Silent};
  Recorded messages;
  frmUpdateCheck w(server.settings("/nonexistent"), messages);
  std::optional<float> result;
  w.showResult = [&](float v) { result = v; };
  w.show();
  server.onAsked = [&w] { QTimer::singleShot(0, w.ssCancel, &QPushButton::click); };
  waitFor([&] { return result.has_value(); });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, -1.0f);
  EXPECT_EQ(messages.shown, std::vector<std::string>{kNoConnection});
  EXPECT_FALSE(w.isVisible());
  // Shown again, it runs a new check.
  server.onAsked = nullptr;
  server.routes[kVersion] = Route{200, "1.5"};
  result.reset();
  w.show();
  waitFor([&] { return result.has_value(); });
  ASSERT_TRUE(result.has_value());
  EXPECT_FLOAT_EQ(*result, 1.5f);
}

TEST(UpdateCheckWindow, TheBarFillsInLabelColourAsItWaits) {
  TinyServer server;
  server.routes[kVersion] = Route{200, "2.0", Route::Mode::Silent};
  Recorded messages;
  frmUpdateCheck w(server.settings("/nonexistent"), messages);
  w.Timer1->setInterval(1);
  int midway = -1;
  bool done = false;
  w.showResult = [&](float) { done = true; };
  // The check's wait runs inside the window; look at the bar after its
  // tenth tick (this slot runs after the window's own).
  int ticks = 0;
  QObject::connect(w.Timer1, &QTimer::timeout, w.ssCancel, [&] {
    if (++ticks != 10) return;
    midway = w.picProgress->filled();
    w.ssCancel->click();
  });
  w.show();
  waitFor([&] { return done; });
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, w.picProgress->width() / 2);
  EXPECT_FALSE(w.isVisible());
  // The whole box is filled once the check ends.
  EXPECT_EQ(w.picProgress->filled(), w.picProgress->width());
}

// ------------------------------------------------------------------ the result window

TEST(UpdateResultWindow, ShowsTheResultOfTheCheck) {
  struct Case {
    float v;
    std::string text;
    bool offersUpdate;
  } cases[] = {
      {1.3f, "A newer version of Kinward is available online!", true},
      {0.0f, "Your version of Kinward is up to date.", false},
      {-1.0f, "Could not connect to server to check for updates at this time.", false},
  };
  for (const Case& c : cases) {
    frmUpdate w(update::Settings{});
    w.setNewVersion(c.v);
    EXPECT_EQ(w.lblUpdate->text().toStdString(), c.text);
    EXPECT_EQ(w.SSUpdate->isVisibleTo(&w), c.offersUpdate);
    EXPECT_EQ(w.SSClose->isVisibleTo(&w), c.offersUpdate);
    EXPECT_TRUE(w.SSCloseNoUpdate->isVisibleTo(&w));
    EXPECT_FALSE(w.SSCancel->isVisibleTo(&w));
    EXPECT_EQ(w.lblUpdate->palette().color(QPalette::WindowText) == Qt::red, c.offersUpdate);
    EXPECT_EQ(w.windowTitle(), "Kinward - Updates");
  }
}

QByteArray archiveBytes(int n) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b += static_cast<char>((i * 37) & 0xff);   // zeros and high bytes too
  return b;
}

TEST(UpdateResultWindow, DownloadWritesTheWholeArchiveIntoTheInstallFolder) {
  TinyServer server;
  kwtest::TempDir dir;
  const std::string install = dir.path() + "/install";
  const QByteArray bytes = archiveBytes(200000);
  server.routes[kArchive] = Route{200, bytes};
  frmUpdate w(server.settings(install));
  w.setNewVersion(1.3f);
  w.show();
  w.download();
  EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), bytes.toStdString());
  EXPECT_EQ(w.lblUpdate->text().toStdString(),
            "The new installation is in the file install/kinwardinstall.zip within the kinward "
            "program folder.");
  EXPECT_FALSE(w.SSCancel->isVisible());
  EXPECT_TRUE(w.SSCloseNoUpdate->isVisible());
  EXPECT_FALSE(w.SSUpdate->isVisible());

  // An earlier archive is replaced.
  const QByteArray newer = archiveBytes(1000);
  server.routes[kArchive] = Route{200, newer};
  w.download();
  EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), newer.toStdString());
  EXPECT_EQ(QDir(QString::fromStdString(install)).entryList(QDir::Files | QDir::Hidden),
            QStringList{"kinwardinstall.zip"});
}

// The download runs under the hourglass, up once beside another part that
// holds it too, and the cursors are as they were once it ends.
TEST(UpdateResultWindow, TheDownloadRunsUnderOneHourglass) {
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside another holder" : "alone");
    TinyServer server;
    kwtest::TempDir dir;
    server.routes[kArchive] = Route{200, archiveBytes(1000)};
    frmUpdate w(server.settings(dir.path() + "/install"));
    w.setNewVersion(1.3f);
    w.show();
    kwtest::ForeignCursor foreign;
    std::optional<kw::BusyPointer> other;
    if (beside) other.emplace(true);
    std::vector<kwtest::CursorShapes> whileAsked;
    server.onAsked = [&] { whileAsked.push_back(kwtest::overrideCursors()); };
    w.download();
    EXPECT_EQ(whileAsked, std::vector<kwtest::CursorShapes>{kwtest::kHourglassOverForeign});
    EXPECT_EQ(kwtest::overrideCursors(), beside ? kwtest::kHourglassOverForeign : kwtest::kForeignOnly);
    other.reset();
    EXPECT_EQ(kwtest::overrideCursors(), kwtest::kForeignOnly);
  }
}

TEST(UpdateResultWindow, AFailedDownloadKeepsTheEarlierArchive) {
  struct Case {
    const char* name;
    std::optional<Route> route;
    bool configured = true;
  } cases[] = {
      {"404 page", std::nullopt},
      {"cut off", Route{200, archiveBytes(5000), Route::Mode::Truncated}},
      {"empty", Route{200, ""}},
      {"oversized", Route{200, archiveBytes(5000)}},
      {"oversized, unannounced", Route{200, archiveBytes(5000), Route::Mode::Unannounced}},
      {"slow", Route{200, archiveBytes(10), Route::Mode::Silent}},
      {"no server", Route{200, archiveBytes(10)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server;
    kwtest::TempDir dir;
    const std::string install = dir.path() + "/install";
    QDir().mkpath(QString::fromStdString(install));
    const std::string old = "the archive downloaded last time";
    textio::atomicReplace(install + "/kinwardinstall.zip", old);
    if (c.route) server.routes[kArchive] = *c.route;
    update::Settings s = server.settings(install);
    if (!c.configured) s.server = QUrl();
    s.archiveLimit = 4096;
    s.archiveTimeoutMs = 300;
    frmUpdate w(s);
    w.setNewVersion(1.3f);
    w.show();
    w.download();
    EXPECT_EQ(w.lblUpdate->text().toStdString(), kFailed);
    EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), old);
    EXPECT_EQ(QDir(QString::fromStdString(install)).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kinwardinstall.zip"});
    EXPECT_TRUE(w.SSCloseNoUpdate->isVisible());
    EXPECT_FALSE(w.SSCancel->isVisible());
  }
}

TEST(UpdateResultWindow, CancelDuringTheDownloadKeepsTheEarlierArchiveAndCloses) {
  TinyServer server;
  kwtest::TempDir dir;
  const std::string install = dir.path() + "/install";
  server.routes[kArchive] = Route{200, archiveBytes(10), Route::Mode::Silent};
  frmUpdate w(server.settings(install));
  w.setNewVersion(1.3f);
  w.show();
  bool cancelShown = false;
  server.onAsked = [&] {
    QTimer::singleShot(0, &w, [&] {
      cancelShown = w.SSCancel->isVisible() && !w.SSUpdate->isVisible();
      w.SSCancel->click();
    });
  };
  QElapsedTimer t;
  t.start();
  w.download();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(cancelShown);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(install + "/kinwardinstall.zip")));
}

TEST(UpdateResultWindow, ALinkAtTheArchivesNameIsReplacedNotWrittenThrough) {
  TinyServer server;
  kwtest::TempDir dir;
  const std::string install = dir.path() + "/install";
  QDir().mkpath(QString::fromStdString(install));
  const std::string outside = dir.write("outside.txt", "a file outside the install folder");
  std::filesystem::create_symlink(outside, install + "/kinwardinstall.zip");
  const QByteArray bytes = archiveBytes(3000);
  server.routes[kArchive] = Route{200, bytes};
  frmUpdate w(server.settings(install));
  w.setNewVersion(1.3f);
  w.show();
  w.download();
  EXPECT_EQ(kwtest::readBytes(outside), "a file outside the install folder");
  EXPECT_FALSE(std::filesystem::is_symlink(install + "/kinwardinstall.zip"));
  EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), bytes.toStdString());
}

TEST(UpdateResultWindow, ARedirectIsFollowedOnlyOnTheSameServer) {
  const QByteArray bytes = archiveBytes(3000);
  const struct {
    const char* name;
    QByteArray (*target)(quint16 other);
    bool followed;
  } cases[] = {
      {"the same server", [](quint16) -> QByteArray { return "/~kinward/moved.zip"; }, true},
      {"another host",
       [](quint16 other) { return "http://localhost:" + QByteArray::number(other) + kArchive; }, false},
      {"another scheme",
       [](quint16 other) { return "https://127.0.0.1:" + QByteArray::number(other) + kArchive; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server, other;
    other.routes[kArchive] = Route{200, bytes};
    server.routes["/~kinward/moved.zip"] = Route{200, bytes};
    server.routes[kArchive] = Route{302, ""};
    server.redirects[kArchive] = c.target(other.port());
    kwtest::TempDir dir;
    const std::string install = dir.path() + "/install";
    update::Settings s = server.settings(install);
    s.archiveTimeoutMs = 2000;
    frmUpdate w(s);
    w.setNewVersion(1.3f);
    w.show();
    w.download();
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(install + "/kinwardinstall.zip")), c.followed);
    EXPECT_EQ(w.lblUpdate->text().toStdString() == kFailed, !c.followed);
    // The other server is never even asked.
    EXPECT_EQ(other.connections, 0);
    const bool movedAsked =
        std::find(server.asked.begin(), server.asked.end(), "/~kinward/moved.zip") != server.asked.end();
    EXPECT_EQ(movedAsked, c.followed);
  }
}

namespace {

// The most a loopback connection holds between a sender and a reader that
// has stopped reading: the largest receive window and send buffer the
// kernel grows to (the last figure of each setting), 16 MiB where they
// cannot be read.
long long connectionBuffers() {
  long long total = 0;
  for (const char* setting : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
    const std::optional<std::string> text = textio::readFile(setting);
    const std::size_t last = text ? text->find_last_not_of(" \t\r\n") : std::string::npos;
    const std::size_t from = last == std::string::npos ? last : text->find_last_of(" \t", last);
    const std::optional<double> n =
        last == std::string::npos ? std::nullopt : textio::parseDouble(text->substr(from + 1, last - from));
    if (!n || *n <= 0) return 16LL * 1024 * 1024;
    total += static_cast<long long>(*n);
  }
  return total;
}

}  // namespace

TEST(UpdateResultWindow, AnEndlessAnswerEndsAtTheCapHoldingLittleOfIt) {
  EndlessServer server;
  kwtest::TempDir dir;
  const std::string install = dir.path() + "/install";
  QDir().mkpath(QString::fromStdString(install));
  textio::atomicReplace(install + "/kinwardinstall.zip", "the archive downloaded last time");
  update::Settings s;
  s.server = QUrl(QString("http://127.0.0.1:%1").arg(server.port));
  s.installFolder = install;
  s.archiveLimit = 4LL * 1024 * 1024;
  frmUpdate w(s);
  w.setNewVersion(1.3f);
  w.show();
  // The main window is busy now and then (painting, laying out): the
  // transfer must not read ahead of it meanwhile.
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  busy.start(5);
  w.download();
  busy.stop();
  EXPECT_EQ(w.lblUpdate->text().toStdString(), kFailed);
  EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), "the archive downloaded last time");
  EXPECT_EQ(QDir(QString::fromStdString(install)).entryList(QDir::Files | QDir::Hidden),
            QStringList{"kinwardinstall.zip"});
  // Taken no faster than it is kept: beyond the cap, no more than what the
  // connection itself buffers, which is the kernel's to size. Its largest
  // receive window and send buffer bound that; on this kind of machine the
  // receive window alone may grow to 32 MiB.
  EXPECT_LT(server.sent.load(), s.archiveLimit + connectionBuffers());
}

// ------------------------------------------------------------------ from the Help menu

TEST(UpdateFromTheMenu, OfferedOnlyWithAServerAndRunsTheCheckThenTheResult) {
  {
    QPointer<MDIForm1> main = StartUp([](MDIForm1& m) { update::installUpdateCheck(m, update::Settings{}); });
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setEndProgram([] {});
    EXPECT_FALSE(main->menuItem("menuUpdate")->isVisible());
    EXPECT_FALSE(main->menuItem("menuUpdate")->isEnabled());
    delete main.data();
  }
  TinyServer server;
  server.routes[kVersion] = Route{200, "1.3\r\n"};
  kwtest::TempDir dir;
  const update::Settings settings = server.settings(dir.path() + "/install");
  QPointer<MDIForm1> main = StartUp([&](MDIForm1& m) { update::installUpdateCheck(m, settings); });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->setEndProgram([] {});
  Recorded messages;
  main->setMessages(&messages);
  QAction* item = main->menuItem("menuUpdate");
  EXPECT_TRUE(item->isVisible());
  EXPECT_TRUE(item->isEnabled());

  // The result window comes up modally once the check window has gone;
  // read it and close it from a timer.
  std::string text;
  bool checkGone = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* result = qobject_cast<frmUpdate*>(QApplication::activeModalWidget());
    if (!result) return;
    auto* check = main->findChild<frmUpdateCheck*>("frmUpdateCheck");
    checkGone = check && !check->isVisible();
    text = result->lblUpdate->text().toStdString();
    result->SSCloseNoUpdate->click();
  });
  poll.start(20);
  item->trigger();
  poll.stop();
  EXPECT_EQ(text, "A newer version of Kinward is available online!");
  EXPECT_TRUE(checkGone);
  EXPECT_TRUE(messages.shown.empty());
  // A second check runs again.
  server.routes[kVersion] = Route{200, "1.201"};
  text.clear();
  poll.start(20);
  item->trigger();
  poll.stop();
  EXPECT_EQ(text, "Your version of Kinward is up to date.");
  EXPECT_EQ(server.asked.size(), 2u);
  delete main.data();
}

}  // namespace

// The web address is the shared link: Tab reaches it, and Return on it
// downloads as a click does. Without a site it is no stop.
TEST(UpdateResultWindow, TheAddressIsALinkForTheKeyboardToo) {
  TinyServer server;
  kwtest::TempDir dir;
  const std::string install = dir.path() + "/install";
  server.routes[kArchive] = Route{200, archiveBytes(1000)};
  frmUpdate w(server.settings(install));
  w.setNewVersion(1.3f);
  w.show();
  ASSERT_TRUE(w.lblLink->isVisible());
  EXPECT_TRUE(w.lblLink->focusPolicy() & Qt::TabFocus);
  QTest::keyClick(w.lblLink, Qt::Key_Return);
  EXPECT_EQ(kwtest::readBytes(install + "/kinwardinstall.zip"), archiveBytes(1000).toStdString());

  update::Settings none = server.settings(install);
  none.server.clear();
  frmUpdate without(none);
  without.show();
  EXPECT_FALSE(without.lblLink->isVisible());
}
