// The update check's model: where the update server is, one HTTP transfer at
// a time with its limits, the reading of the version file and the saving of
// the installation archive. QtCore and QtNetwork only; the two update windows
// sit on top of it.
//
// Limits: every transfer ends, by an answer, by Cancel, by its size cap or by
// its time-out (no bytes for the given time). Only an HTTP 200 answer counts;
// anything else is no answer. The archive is saved whole or not at all: a
// failed transfer never touches an earlier archive. The archive is neither
// unpacked nor run.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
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
  };
  struct Result {
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;
    QByteArray body;   // empty unless Ok
    bool ok() const { return outcome == Outcome::Ok; }
  };

  explicit Transfer(QObject* parent = nullptr);
  ~Transfer() override;

  Result fetch(const QUrl& url, qint64 limit, int timeoutMs);
  // Stops the transfer under way; harmless when there is none.
  void cancel();
  bool busy() const { return reply_ != nullptr; }

 private:
  QNetworkAccessManager nam_;
  QPointer<QNetworkReply> reply_;
  bool cancelled_ = false;
};

// Writes the archive as the whole content of <installFolder>/kinwardinstall.zip,
// making the folder when it is missing and replacing an earlier archive only
// once the new one is complete. An empty archive is refused. False and
// *error on failure, with any earlier archive left as it was.
bool saveArchive(const QByteArray& bytes, const std::string& installFolder, std::string* error);

}  // namespace update
