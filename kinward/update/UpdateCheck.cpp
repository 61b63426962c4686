/*
 * Builds the update server's addresses from the settings file, reads the version file's leading
 * number against the program's own, and runs one HTTP GET at a time. fetch gathers a small answer
 * in memory through fetchTo. fetchTo waits in a local event loop and hands each piece to a
 * receiver, under a byte cap. downloadArchive points that receiver at a file from
 * textio::atomicReplaceWith. A Transfer keeps the reply under way in reply_, so that cancel,
 * called from a click handled during that wait, can abort it; cancelled_ tells fetchTo that the
 * abort came from there.
 */
#include "update/UpdateCheck.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "textio.h"

namespace update {

// setPath replaces the whole path, and parseServer has left the server's path empty. An empty
// server gives an empty URL, which fetchTo reports as NoServer.
QUrl Settings::versionUrl() const {
  if (server.isEmpty()) return {};
  QUrl u = server;
  u.setPath(QString::fromLatin1(kVersionPath.data(), static_cast<qsizetype>(kVersionPath.size())));
  return u;
}

QUrl Settings::archiveUrl() const {
  if (server.isEmpty()) return {};
  QUrl u = server;
  u.setPath(QString::fromLatin1(kArchivePath.data(), static_cast<qsizetype>(kArchivePath.size())));
  return u;
}

QString Settings::siteText() const {
  if (server.isEmpty()) return {};
  QUrl u = server;
  u.setPath("/~kinward/");
  return u.toString();
}

QUrl parseServer(const QString& text) {
  QUrl u(text.trimmed(), QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return {};
  if (u.scheme() != "http" && u.scheme() != "https") return {};
  if (!(u.path().isEmpty() || u.path() == "/") || u.hasQuery() || u.hasFragment() ||
      !u.userInfo().isEmpty())
    return {};
  u.setPath("");
  return u;
}

// With no settings file, or with an entry that parseServer refuses, server stays empty;
// installFolder is set in every case.
Settings loadSettings(const std::string& programFolder) {
  Settings s;
  s.installFolder = programFolder + "/install";
  const QString file = QString::fromStdString(programFolder) + "/" +
                       QString::fromLatin1(kSettingsFile.data(), static_cast<qsizetype>(kSettingsFile.size()));
  if (QFileInfo::exists(file)) {
    QSettings ini(file, QSettings::IniFormat);
    s.server = parseServer(ini.value("update/server").toString());
  }
  return s;
}

// Example: "1.25\r\n" collects "1.25" and stops at the carriage return, giving 1.25. A text of "."
// or "abc" holds no digit and gives 0.
float leadingNumber(std::string_view text) {
  std::string digits;
  bool point = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else {
      break;
    }
  }
  if (digits.find_first_of("0123456789") == std::string::npos) return 0;
  float v = 0;
  // from_chars reads the point whatever the locale; a number too large for
  // a float is no version.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  (void)end;
  return v;
}

// Example: a server text of 1.25 against 1.201 gives 1.25, while 1.201 or 1.1 gives 0; the
// comparison is numeric, so 1.3 counts as newer than 1.25.
float compareVersion(const QByteArray& versionFile) {
  if (versionFile.isEmpty()) return -1;
  const float server = leadingNumber(std::string_view(versionFile.constData(),
                                                      static_cast<std::size_t>(versionFile.size())));
  const float ours = leadingNumber(kProgramVersion);
  return server > ours ? server : 0;
}

Transfer::Transfer(QObject* parent) : QObject(parent) {}

Transfer::~Transfer() { cancel(); }

// With no reply under way this does nothing. Otherwise the abort finishes the reply, which quits
// fetchTo's waiting loop, and cancelled_ makes fetchTo report Cancelled.
void Transfer::cancel() {
  if (!reply_) return;
  cancelled_ = true;
  reply_->abort();
}

// The receiver here never refuses, so only the cap, the time-out, the status or the network can
// fail the transfer; the body is handed over only for Ok.
Transfer::Result Transfer::fetch(const QUrl& url, qint64 limit, int timeoutMs) {
  QByteArray body;
  Result result = fetchTo(url, limit, timeoutMs, [&body](const QByteArray& bytes) {
    body += bytes;
    return true;
  });
  if (result.ok()) result.body = std::move(body);
  return result;
}

Transfer::Result Transfer::fetchTo(const QUrl& url, qint64 limit, int timeoutMs, const Receiver& receive) {
  Result result;
  if (url.isEmpty()) {
    result.outcome = Outcome::NoServer;
    return result;
  }
  cancel();
  cancelled_ = false;

  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  // Another host or scheme is not the update server.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  QNetworkReply* reply = nam_.get(request);
  // Without a bound the network side reads on into memory while this side
  // is busy, however endless the answer.
  reply->setReadBufferSize(kReadBufferBytes);
  reply_ = reply;

  bool tooLarge = false, notKept = false;
  auto stop = [&](bool& why) {
    why = true;
    reply->abort();
  };
  // An announced length above the cap ends the transfer before the body.
  connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
    bool known = false;
    const qint64 n = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && n > limit) stop(tooLarge);
  });
  // Reads at most one byte past the cap. With limit 4096 and 4000 bytes received, a read takes at
  // most 97 bytes; if all 97 arrive, received becomes 4097 and the transfer stops as TooLarge
  // before the receiver sees them.
  auto take = [&] {
    while (!tooLarge && !notKept && reply->bytesAvailable() > 0) {
      const QByteArray bytes =
          reply->read(std::min<qint64>({reply->bytesAvailable(), kReadBufferBytes, limit + 1 - result.received}));
      if (bytes.isEmpty()) break;
      result.received += bytes.size();
      if (result.received > limit)
        stop(tooLarge);
      else if (!receive(bytes))
        stop(notKept);
    }
  };
  connect(reply, &QNetworkReply::readyRead, this, take);
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  // Drains bytes still buffered when finished was handled before their readyRead, or when the
  // reply finished before the loop could run.
  take();

  const QNetworkReply::NetworkError error = reply->error();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  bool known = false;
  const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  reply_ = nullptr;
  // The handlers capture this function's locals by reference, so disconnecting before returning
  // keeps later signals from reaching them.
  reply->disconnect(this);
  reply->deleteLater();

  // The order matters. Cancel, the cap and a refusing receiver all abort the reply, which then
  // reports OperationCanceledError, so they are told apart first. An HTTP error status also sets
  // an error, so NotOk is checked before NoAnswer.
  if (cancelled_) {
    result.outcome = Outcome::Cancelled;
  } else if (tooLarge) {
    result.outcome = Outcome::TooLarge;
  } else if (notKept) {
    result.outcome = Outcome::NotKept;
  } else if (error == QNetworkReply::OperationCanceledError) {
    result.outcome = Outcome::TimedOut;   // the transfer time-out aborts this way
  } else if (result.status != 0 && result.status != 200) {
    result.outcome = Outcome::NotOk;
  } else if (error != QNetworkReply::NoError) {
    result.outcome = Outcome::NoAnswer;
  } else if (known && announced != result.received) {
    result.outcome = Outcome::Truncated;
  } else if (result.status != 200) {
    result.outcome = Outcome::NoAnswer;
  } else {
    result.outcome = Outcome::Ok;
  }
  cancelled_ = false;
  return result;
}

bool downloadArchive(Transfer& transfer, const Settings& settings, Transfer::Result* result,
                     std::string* error) {
  Transfer::Result r;
  // Copies the transfer's result out whatever the outcome, and sets *error only on failure; either
  // pointer may be null.
  auto done = [&](bool ok, const std::string& why) {
    if (result) *result = r;
    if (!ok && error) *error = why;
    return ok;
  };
  const QUrl url = settings.archiveUrl();
  if (url.isEmpty()) {
    r.outcome = Transfer::Outcome::NoServer;
    return done(false, "no update server is configured");
  }
  if (!QDir().mkpath(QString::fromStdString(settings.installFolder)))
    return done(false, "the folder " + settings.installFolder + " cannot be made");
  const std::string path =
      textio::joinPath(settings.installFolder, std::string(kArchiveName.data(), kArchiveName.size()));
  // A new file of our own beside the name, renamed over it when whole: the
  // name may be a link, and the rename replaces the link, not its target.
  std::string why;
  const bool saved = textio::atomicReplaceWith(
      path,
      [&](std::FILE* f) {
        // fwrite returns a short count on a failed write, which stops the transfer as NotKept.
        r = transfer.fetchTo(url, settings.archiveLimit, settings.archiveTimeoutMs, [f](const QByteArray& bytes) {
          const auto n = static_cast<std::size_t>(bytes.size());
          return std::fwrite(bytes.constData(), 1, n, f) == n;
        });
        if (!r.ok()) why = "the archive could not be downloaded";
        else if (r.received == 0) why = "the archive is empty";
        // An empty 200 answer is refused like a failed transfer.
        return r.ok() && r.received > 0;
      },
      &why);
  return done(saved, why);
}

}  // namespace update
