#include "update/UpdateCheck.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>
#include <charconv>
#include <cmath>

namespace update {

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

float compareVersion(const QByteArray& versionFile) {
  if (versionFile.isEmpty()) return -1;
  const float server = leadingNumber(std::string_view(versionFile.constData(),
                                                      static_cast<std::size_t>(versionFile.size())));
  const float ours = leadingNumber(kProgramVersion);
  return server > ours ? server : 0;
}

Transfer::Transfer(QObject* parent) : QObject(parent) {}

Transfer::~Transfer() { cancel(); }

void Transfer::cancel() {
  if (!reply_) return;
  cancelled_ = true;
  reply_->abort();
}

Transfer::Result Transfer::fetch(const QUrl& url, qint64 limit, int timeoutMs) {
  Result result;
  if (url.isEmpty()) {
    result.outcome = Outcome::NoServer;
    return result;
  }
  cancel();
  cancelled_ = false;

  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = nam_.get(request);
  reply_ = reply;

  QByteArray body;
  bool tooLarge = false;
  auto over = [&](qint64 n) {
    if (n <= limit) return false;
    tooLarge = true;
    reply->abort();
    return true;
  };
  // An announced length above the cap ends the transfer before the body.
  connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
    bool known = false;
    const qint64 n = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known) over(n);
  });
  connect(reply, &QNetworkReply::readyRead, this, [&] {
    if (tooLarge) return;
    body += reply->read(limit + 1 - body.size());
    over(body.size());
  });
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  if (!tooLarge && reply->bytesAvailable() > 0) {
    body += reply->read(limit + 1 - body.size());
    over(body.size());
  }

  const QNetworkReply::NetworkError error = reply->error();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  bool known = false;
  const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  reply_ = nullptr;
  reply->disconnect(this);
  reply->deleteLater();

  if (cancelled_) {
    result.outcome = Outcome::Cancelled;
  } else if (tooLarge) {
    result.outcome = Outcome::TooLarge;
  } else if (error == QNetworkReply::OperationCanceledError) {
    result.outcome = Outcome::TimedOut;   // the transfer time-out aborts this way
  } else if (result.status != 0 && result.status != 200) {
    result.outcome = Outcome::NotOk;
  } else if (error != QNetworkReply::NoError) {
    result.outcome = Outcome::NoAnswer;
  } else if (known && announced != body.size()) {
    result.outcome = Outcome::Truncated;
  } else if (result.status != 200) {
    result.outcome = Outcome::NoAnswer;
  } else {
    result.outcome = Outcome::Ok;
    result.body = std::move(body);
  }
  cancelled_ = false;
  return result;
}

bool saveArchive(const QByteArray& bytes, const std::string& installFolder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.isEmpty()) return fail("the archive is empty");
  const QString folder = QString::fromStdString(installFolder);
  if (!QDir().mkpath(folder)) return fail("the folder " + installFolder + " cannot be made");
  QSaveFile file(folder + "/" +
                 QString::fromLatin1(kArchiveName.data(), static_cast<qsizetype>(kArchiveName.size())));
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString().toStdString());
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    (void)file.commit();
    return fail("the archive could not be written");
  }
  if (!file.commit()) return fail(file.errorString().toStdString());
  return true;
}

}  // namespace update
