#include "create/NewProjectModel.h"

#include <QRegularExpression>
#include <algorithm>
#include <cctype>

#include "shell/Helpers.h"
#include "textio.h"

namespace creation {

QString shortDatePattern(const QLocale& locale) {
  QString p = locale.dateFormat(QLocale::ShortFormat);
  if (!p.contains(QLatin1String("yyyy"))) p.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return p;
}

std::string dateText(const QDate& date, const QLocale& locale) {
  return locale.toString(date, shortDatePattern(locale)).toStdString();
}

namespace {

// A pattern's two-digit day and month also take one digit, as people type
// them ("3/5/2024" for a pattern of "dd/MM/yyyy"); month names stay.
QString singleDigitsAllowed(QString p) {
  static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
  static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
  p.replace(day, QStringLiteral("d"));
  p.replace(month, QStringLiteral("M"));
  return p;
}

bool hasTwoDigitYear(const QString& p) {
  return p.contains(QLatin1String("yy")) && !p.contains(QLatin1String("yyyy"));
}

}  // namespace

std::optional<QDate> parseDateText(const std::string& text, const QLocale& locale) {
  QString t = QString::fromStdString(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QString shortP = locale.dateFormat(QLocale::ShortFormat);
  const QString longP = locale.dateFormat(QLocale::LongFormat);
  // The user's own short form (with the whole year or two digits of it),
  // the long form, ISO, and last the form the refusal message names.
  const QString patterns[] = {
      singleDigitsAllowed(shortDatePattern(locale)), singleDigitsAllowed(shortP), longP,
      singleDigitsAllowed(longP), QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy")};
  for (const QString& p : patterns) {
    QDate d = locale.toDate(t, p);
    if (!d.isValid()) continue;
    if (hasTwoDigitYear(p)) {
      // Two digits name the year nearest today's within a century that
      // reaches twenty years ahead.
      const int yy = d.year() % 100;
      const int thisYear = QDate::currentDate().year();
      int year = thisYear - thisYear % 100 + yy;
      if (year > thisYear + 20) year -= 100;
      d = QDate(year, d.month(), d.day());
      if (!d.isValid()) continue;
    }
    return d;
  }
  return std::nullopt;
}

std::string longTimeText(const QTime& time, const QLocale& locale) {
  // The zone is left out: the header records the moment as the user reads
  // the clock.
  QString p = locale.timeFormat(QLocale::LongFormat);
  p.remove(QLatin1Char('t'));
  return locale.toString(time, p.trimmed()).trimmed().toStdString();
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

namespace {

bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && startsWithNoCase(a, b);
}

// The path of name in folder when it is there (its case ignored) and not
// empty; nullopt otherwise.
std::optional<std::string> existingNoCase(const std::string& folder, const std::string& name) {
  if (!textio::folderExists(folder)) return std::nullopt;
  std::optional<std::string> p = textio::findNoCase(folder, name);
  if (p && kw::NonEmptyFileExists(*p)) return p;
  return std::nullopt;
}

bool proposable(const std::string& name, bool deviceNames) {
  if (!deviceNames && (equalsNoCase(name, "aux") || equalsNoCase(name, "con"))) return false;
  return name.empty() || textio::isValidProjectName(name);
}

}  // namespace

Proposals proposeReports(const std::string& name, const std::string& dataFolder) {
  Proposals p;
  std::string folder = dataFolder + "/" + name;
  std::string seven = name.substr(0, 7);
  p.male = existingNoCase(folder, "m" + seven + ".prn").value_or("");
  p.female = existingNoCase(folder, "f" + seven + ".prn").value_or("");
  return p;
}

std::optional<std::string> proposeGeneticFile(const std::string& name,
                                              const std::string& dataFolder, bool tryEight) {
  std::string folder = dataFolder + "/" + name;
  if (auto p = existingNoCase(folder, name + ".ped")) return p;
  if (tryEight && name.size() >= 9)
    if (auto p = existingNoCase(folder, name.substr(0, 8) + ".ped")) return p;
  if (auto p = existingNoCase(folder, "exchange.dbf")) return p;
  return std::string();
}

Proposals propose(const std::string& name, const std::string& dataFolder,
                  const std::string& programFolder, bool noDemog, bool noGenes, bool guided) {
  Proposals p;
  if (!proposable(name, guided)) return p;
  p.directory = programFolder + "/Projects/" + name;
  if (!noDemog) {
    Proposals r = proposeReports(name, dataFolder);
    p.male = r.male;
    p.female = r.female;
  }
  if (!noGenes) p.geneticFile = proposeGeneticFile(name, dataFolder, !guided);
  return p;
}

std::optional<std::vector<std::string>> readReportLines(const std::string& path) {
  std::optional<std::string> bytes = textio::readFile(path);
  if (!bytes) return std::nullopt;
  std::size_t eof = bytes->find('\x1a');
  if (eof != std::string::npos) bytes->resize(eof);
  return textio::splitLines(*bytes);
}

ReportScan scanReport(const std::string& path, const std::string& marker) {
  ReportScan s;
  std::optional<std::vector<std::string>> lines;
  if (kw::NonEmptyFileExists(path)) lines = readReportLines(path);
  if (!lines || lines->empty()) {
    s.species = "";
    s.filter = "";
    s.resetDate = true;
    return s;
  }
  const std::vector<std::string>& l = *lines;
  std::size_t i = 0;
  for (;;) {
    s.species = l[i];
    if (i + 1 >= l.size()) return s;   // no marker line: the labels keep what they hold
    ++i;
    if (startsWithNoCase(l[i], marker)) break;
  }
  s.resetDate = true;
  // The marker line itself is not tested for the capital "F".
  do {
    if (++i >= l.size()) return s;
  } while (l[i].empty() || l[i][0] != 'F');
  std::string filter;
  for (++i; i < l.size(); ++i) filter += l[i] + " ";
  s.filter = filter;
  return s;
}

}  // namespace creation
