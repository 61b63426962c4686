// The update check's model: where the update server is, one HTTP transfer at
// a time with its limits, the reading of the version file and the saving of
// the installation archive. QtCore and QtNetwork only; the two update windows
// sit on top of it.
//
// Limits: every transfer ends, by an answer, by Cancel, by its size cap or by
// its time-out (no bytes for the given time). Only an HTTP 200 answer counts;
// anything else is no answer. A transfer holds at most kReadBufferBytes of
// the answer at a time: what arrives is handed on as it comes (the archive
// straight to its file), and the network is read no faster than that. A
// redirect is followed only to the same server and scheme. The archive is
// saved whole or not at all: it is written to a new file beside its name and
// renamed over it once complete, so a failed transfer never touches an
// earlier archive and a link at its name is replaced, never written through.
// The archive is neither unpacked nor run.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>


namespace update {

// The program's own version, as the version file is compared with it.
inline constexpr std::string_view kProgramVersion = "1.201";
inline constexpr std::string_view kVersionPath = "/~kinward/update.txt";
inline constexpr std::string_view kArchivePath = "/~kinward/kinwardinstall.zip";
inline constexpr std::string_view kArchiveName = "kinwardinstall.zip";
// The settings file in the program folder; its [update] server entry names
// the update server, e.g. server=http://updates.example.org:8080
inline constexpr std::string_view kSettingsFile = "kinward.ini";

struct Settings {
  // Scheme, host and port of the update server; empty when none is
  // configured, which the check reports as no answer.
  QUrl server;
  // <program folder>/install.
  std::string installFolder;
  qint64 versionLimit = 4 * 1024;              // the version file is a few bytes
  qint64 archiveLimit = 64LL * 1024 * 1024;    // the archive is about 8 MB
  int versionTimeoutMs = 15000;                // no bytes for this long ends a transfer
  int archiveTimeoutMs = 30000;

  QUrl versionUrl() const;
  QUrl archiveUrl() const;
  // What the result window shows as the web site: the server and /~kinward/.
  QString siteText() const;
};

// A server address the check may use: http or https with a host, nothing
// after the port. Anything else is treated as none configured.
QUrl parseServer(const QString& text);

// The settings of the program in programFolder: its settings file's server
// entry and its install folder.
Settings loadSettings(const std::string& programFolder);

// The numeric value of the version file's text: the number at its start,
// with a point as decimal separator whatever the regional settings. Blanks,
// tabs and line feeds are skipped; reading stops at the first character that
// cannot continue the number (a carriage return, a letter, a second point).
// A text without a leading number, or a number no single-precision value
// holds, has the value 0.
float leadingNumber(std::string_view text);

// What the version check answers: -1 for no answer (an empty text), 0 when
// the server's version is not newer than ours, else the server's version.
float compareVersion(const QByteArray& versionFile);

// One HTTP GET at a time. fetch blocks its caller until the transfer ends
// while the event loop keeps running, so timer ticks and button clicks are
// handled during the wait; cancel (from such a click) makes it return.
class Transfer : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    Ok,         // HTTP 200 and the whole body
    NoServer,   // no server configured
    NoAnswer,   // refused, unreachable, or the connection failed
    NotOk,      // an HTTP status other than 200
    TooLarge,   // more bytes than the cap
    Truncated,  // fewer bytes than the answer announced
    TimedOut,   // no bytes for the time-out
    Cancelled,
    NotKept,    // the receiver of the bytes refused them
  };
  struct Result {
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;
    QByteArray body;       // empty unless Ok, and always empty from fetchTo
    qint64 received = 0;   // the bytes of the answer taken
    bool ok() const { return outcome == Outcome::Ok; }
  };
  // Takes the answer's bytes as they arrive; false stops the transfer.
  using Receiver = std::function<bool(const QByteArray& bytes)>;

  // The most of an answer held at a time, in the transfer and its reply.
  static constexpr qint64 kReadBufferBytes = 64 * 1024;

  explicit Transfer(QObject* parent = nullptr);
  ~Transfer() override;

  // The answer in memory: for small answers such as the version file.
  Result fetch(const QUrl& url, qint64 limit, int timeoutMs);
  // The answer handed to receive piece by piece, never held whole.
  Result fetchTo(const QUrl& url, qint64 limit, int timeoutMs, const Receiver& receive);
  // Stops the transfer under way; harmless when there is none.
  void cancel();
  bool busy() const { return reply_ != nullptr; }

 private:
  QNetworkAccessManager nam_;
  QPointer<QNetworkReply> reply_;
  bool cancelled_ = false;
};

// Downloads the archive into <installFolder>/kinwardinstall.zip, making the
// folder when it is missing: the bytes go to a new file in the folder as they
// arrive, and it replaces the name only once the whole archive is there. An
// empty archive is refused. The transfer's result, and false with *error on
// any failure, with any earlier archive left as it was and no partial file
// left behind.
bool downloadArchive(Transfer& transfer, const Settings& settings, Transfer::Result* result,
                     std::string* error);

}  // namespace update
