/*
 * Keeps the metapopulation as a vector of population records, with record 0 the whole population
 * and each later record naming a lower-indexed parent, and reads the library's answer texts into
 * handles, GD, N and statistics. Every membership change edits a record's member bits and then
 * sends its whole flag array through addpop or modifypop, taking back handle, GD and N from the
 * parsed answer. issued_ counts the handles asked for in the library session and is checked before
 * each addition. When an answer shows a reused or unknown handle, readdAll sends every
 * subpopulation again in index order. Trial copies and moves change the bits for one library call
 * only, restore them, then apply the change or send the old flags back.
 */
#include "meta/MetaModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include <QList>
#include <QString>

#include "textio.h"

namespace meta {

namespace {

// Empty pieces are kept, so "a;;b" gives three parts and an empty string one empty part; callers
// depend on exact part counts.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// A number as the library writes it: '.' here, but a library writing the
// user's regional format would use ','; either is read whole, sign included.
std::optional<double> number(std::string s) {
  // Every comma becomes a point before parsing, so "0,25" and "0.25" both read as 0.25; what
  // textio::parseDouble accepts decides the rest.
  std::replace(s.begin(), s.end(), ',', '.');
  return textio::parseDouble(s);
}

// The value of "key=value", when the key is the one expected.
std::optional<double> keyed(const std::string& part, const std::string& key) {
  // Leading blanks are dropped so that " GD=0.5" still matches; rfind from position 0 is a prefix
  // test for key followed by '='.
  std::string p = part;
  while (!p.empty() && p.front() == ' ') p.erase(p.begin());
  if (p.rfind(key + "=", 0) != 0) return std::nullopt;
  return number(p.substr(key.size() + 1));
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which would be undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A name in a message: names are the file's single bytes, messages UTF-8.
std::string inMessage(const std::string& name) {
  // Each byte is read as one Latin-1 character and written out as UTF-8, so byte 0xE9 becomes the
  // two UTF-8 bytes of é.
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

// An answer holding this text makes refresh, testCopy and testMove add every subpopulation anew.
bool unknownHandle(const std::string& text) { return text.find("is not a valid subpop index") != std::string::npos; }

// A negative count left is shown as 0.
std::string limitMessage(int left) {
  return "The genetics library keeps at most " + std::to_string(kLibrarySubpopLimit) +
         " subpopulations in one analysis session; " + std::to_string(std::max(left, 0)) +
         " more can be made until the genetic analysis is run again.";
}

}  // namespace

bool isErrorText(const std::string& text) {
  // Leading line ends are skipped, so "\r\nERROR ..." counts; only the next five characters, in
  // any case, are compared, and shorter text cannot match.
  std::size_t i = text.find_first_not_of("\r\n");
  if (i == std::string::npos) return false;
  return lower(text.substr(i, 5)) == "error";
}

std::optional<PopAnswer> parsePopAnswer(const std::string& text) {
  static const std::string prefix = "Results: popIndex=";
  if (text.rfind(prefix, 0) != 0) return std::nullopt;
  // The rest, e.g. "3;GD=0.81;N=12", must split into exactly three parts: the handle bare, then GD
  // and N by key in that order.
  std::vector<std::string> parts = split(text.substr(prefix.size()), ';');
  if (parts.size() != 3) return std::nullopt;
  auto index = textio::parseInt(parts[0]);
  auto gd = keyed(parts[1], "GD");
  auto n = keyed(parts[2], "N");
  // A handle outside 0 .. 99 is refused like an unparsable part, so a stored handle always fits
  // int16_t and indexes a flags array of at most the limit.
  if (!index || !gd || !n || *index < 0 || *index >= kLibrarySubpopLimit) return std::nullopt;
  return PopAnswer{static_cast<int>(*index), *gd, *n};
}

std::optional<Stats> parseStats(const std::string& text, int n) {
  static const std::string prefix = "Results: ";
  // n is the number of subpopulations asked about; fewer than one can make no matrix.
  if (text.rfind(prefix, 0) != 0 || n < 1) return std::nullopt;
  // The summary values lie before the first '{'; the matrix lies between it and the last '}'.
  const std::size_t open = text.find('{'), close = text.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  // For example "GDt=0.8;weightedGDw=0.7;Fst=0.1;MKw=0.2;MKb=0.1" must split into exactly five
  // parts, each matched to its key by position.
  std::vector<std::string> head = split(text.substr(prefix.size(), open - prefix.size()), ';');
  if (head.size() != 5) return std::nullopt;
  Stats s;
  const char* keys[] = {"GDt", "weightedGDw", "Fst", "MKw", "MKb"};
  double* values[] = {&s.GDt, &s.GDw, &s.Fst, &s.MKw, &s.MKb};
  for (int i = 0; i < 5; ++i) {
    auto v = keyed(head[static_cast<std::size_t>(i)], keys[i]);
    if (!v) return std::nullopt;
    *values[i] = *v;
  }
  // Rows are separated by blanks, values within a row by ";".
  std::vector<std::string> rows;
  std::string row;
  for (char c : text.substr(open + 1, close - open - 1)) {
    if (c == ' ') {
      if (!row.empty()) rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  // The last row has no blank after it, so it is pushed here; runs of blanks give no empty rows.
  if (!row.empty()) rows.push_back(row);
  // For n = 3 the braces must hold three rows of three cells each, or the whole answer is refused.
  if (rows.size() != static_cast<std::size_t>(n)) return std::nullopt;
  for (const std::string& r : rows) {
    std::vector<std::string> cells = split(r, ';');
    if (cells.size() != static_cast<std::size_t>(n)) return std::nullopt;
    std::vector<double> line;
    for (const std::string& c : cells) {
      auto v = number(c);
      if (!v) return std::nullopt;
      line.push_back(*v);
    }
    s.matrix.push_back(std::move(line));
  }
  return s;
}

std::string formatGD(double gd) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", gd);  // C locale in the program: '.'
  std::string s = buf;
  // Should snprintf have used a comma, a point is forced here.
  std::replace(s.begin(), s.end(), ',', '.');
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Traced: 0.5 prints "0.5000", trims to "0.5", then becomes ".5"; -0.25 gives "-.25"; 1.0 gives
  // "1.", keeping the point.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  // 0 gives "0.0000", then "0.", then "."; a tiny negative prints "-0.0000", reaches "-." and is
  // shown as ".".
  if (s == "-.") s = ".";
  return s;
}

// Code points above 0xFF have no Latin-1 byte.
bool nameCharFits(char32_t c) { return c <= 0xFF && c != U'"'; }

// Works on file bytes, so any byte but the quote passes.
bool nameFits(const std::string& name) { return name.find('"') == std::string::npos; }

std::string nameRefusal(const QString& typed) {
  QString cannot;
  // toUcs4 keeps a character outside the basic plane whole, so it is named once rather than as two
  // halves.
  for (char32_t c : typed.toUcs4())
    if (!nameCharFits(c)) {
      const QString one = QString::fromUcs4(&c, 1);
      // Each refused character is listed once, separated by two blanks.
      if (!cannot.contains(one)) cannot += (cannot.isEmpty() ? "" : "  ") + one;
    }
  if (cannot.isEmpty()) return {};
  return "The project file cannot hold these characters in a population name:  " + cannot.toStdString() +
         "\nIt keeps the letters and signs of Western European languages (Latin-1), all but the double "
         "quote. Please change the name.";
}

// Only a name nameRefusal accepts maps one character to one byte here.
std::string nameBytes(const QString& typed) { return typed.toLatin1().toStdString(); }

std::string cleanName(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '"', '\'');
  return s;
}

std::string nodeText(const PopRec& p) {
  std::string t = p.name;
  // A name under 10 bytes is padded to 10; a count under 100 gets one more blank and under 10 two,
  // so counts up to 999 line up: "Pen A" with 7 and GD 0.5 gives "Pen A" and five blanks, two
  // blanks, "  N=7  GD=.5".
  if (t.size() < 10) t.append(10 - t.size(), ' ');
  if (p.count < 100) t += ' ';
  if (p.count < 10) t += ' ';
  return t + "  N=" + std::to_string(p.count) + "  GD=" + formatGD(p.GD);
}

// ------------------------------------------------------------------ tree

void MetaModel::init(const std::string& projectName, std::int32_t N, double GD) {
  pops_.clear();
  // A negative N is taken as 0.
  indCount_ = std::max<std::int32_t>(N, 0);
  PopRec root;
  // Entry 0 is unused so individual k sits at index k; the root keeps handle -1 and parent -1.
  // init leaves issued_ unchanged; reset clears it.
  root.members.assign(static_cast<std::size_t>(indCount_) + 1, true);
  root.members[0] = false;
  root.count = indCount_;
  root.name = projectName;
  root.GD = GD;
  pops_.push_back(std::move(root));
}

void MetaModel::reset() {
  pops_.clear();
  indCount_ = 0;
  issued_ = 0;
}

std::vector<int> MetaModel::children(int i) const {
  std::vector<int> c;
  // A linear scan over all records; children come out in index order, which is the order they were
  // made.
  for (int j = 1; j < static_cast<int>(pops_.size()); ++j)
    if (pops_[static_cast<std::size_t>(j)].parent == i) c.push_back(j);
  return c;
}

std::vector<int> MetaModel::treeOrder() const {
  std::vector<int> order;
  if (pops_.empty()) return order;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    order.push_back(i);
    std::vector<int> c = children(i);
    // Children are pushed in reverse so the first-made one pops first: root 0 with children 1 and
    // 3, and 2 under 1, yields 0, 1, 2, 3.
    stack.insert(stack.end(), c.rbegin(), c.rend());
  }
  return order;
}

bool MetaModel::isAncestor(int i, int t) const {
  if (i < 0 || i >= static_cast<int>(pops_.size())) return false;
  // The walk starts at i's parent, so i itself never counts, and ends at the root's parent -1.
  for (int p = pops_[static_cast<std::size_t>(i)].parent; p >= 0; p = pops_[static_cast<std::size_t>(p)].parent)
    if (p == t) return true;
  return false;
}

std::vector<int> MetaModel::memberList(int i) const {
  std::vector<int> m;
  const PopRec& p = pop(i);
  // Starts at 1 to skip the unused entry 0.
  for (std::size_t k = 1; k < p.members.size(); ++k)
    if (p.members[k]) m.push_back(static_cast<int>(k));
  return m;
}

std::vector<std::int16_t> MetaModel::popFlags(int i) const {
  const PopRec& p = pop(i);
  // Shifted by one: flag j is individual j + 1, so N individuals give N flags and empty members
  // give none.
  std::vector<std::int16_t> f(p.members.empty() ? 0 : p.members.size() - 1, 0);
  for (std::size_t j = 0; j < f.size(); ++j) f[j] = p.members[j + 1] ? 1 : 0;
  return f;
}

// ------------------------------------------------------------------ library

void MetaModel::calcError(const std::string& text) {
  std::string t = text;
  // Leading line ends are cut so the library's text starts on the line after the fixed message;
  // text of nothing but line ends adds nothing.
  t.erase(0, t.find_first_not_of("\r\n") == std::string::npos ? t.size() : t.find_first_not_of("\r\n"));
  msg_.show(std::string(kMsgCalcError) + (t.empty() ? "" : "\n" + t));
}

bool MetaModel::handleTaken(int handle, int except) const {
  // Record 0 is skipped: it keeps handle -1 and is never in the library.
  for (int j = 1; j < static_cast<int>(pops_.size()); ++j)
    if (j != except && pops_[static_cast<std::size_t>(j)].handle == handle) return true;
  return false;
}

void MetaModel::take(int i, const PopAnswer& a) {
  PopRec& p = pops_[static_cast<std::size_t>(i)];
  p.handle = static_cast<std::int16_t>(a.handle);
  p.GD = a.GD;
  p.libN = a.N;
}

bool MetaModel::addToLibrary(int i) {
  // Checked before calling, so the library is not asked for a handle past the limit.
  if (issued_ >= kLibrarySubpopLimit) {
    msg_.show(limitMessage(0));
    return false;
  }
  const std::string text = lib_.addpop(popFlags(i));
  auto a = parsePopAnswer(text);
  if (!a) {
    // When the library reports its own limit, issued_ is raised to it so later requests are
    // refused here first.
    if (text.find("Too many subpops") != std::string::npos) issued_ = kLibrarySubpopLimit;
    calcError(text);
    return false;
  }
  // issued_ follows the highest handle seen: handle 7 makes it at least 8.
  issued_ = std::max(issued_, a->handle + 1);
  if (handleTaken(a->handle, i)) {
    // The library issued a handle that another record holds: its session was
    // opened again, and every record's handle belongs to the old one.
    return readdAll();
  }
  take(i, *a);
  return true;
}

bool MetaModel::readdAll() {
  issued_ = 0;
  // Every handle is cleared first so handleTaken compares only handles of the new session; records
  // then go in index order.
  for (std::size_t j = 1; j < pops_.size(); ++j) pops_[j].handle = -1;
  for (int j = 1; j < static_cast<int>(pops_.size()); ++j) {
    const std::string text = lib_.addpop(popFlags(j));
    auto a = parsePopAnswer(text);
    if (!a || handleTaken(a->handle, j)) {
      calcError(text);
      return false;
    }
    issued_ = std::max(issued_, a->handle + 1);
    take(j, *a);
  }
  return true;
}

bool MetaModel::refresh(int i) {
  // Record 0, the whole population, needs no library call.
  if (i <= 0) return true;
  PopRec& p = pops_[static_cast<std::size_t>(i)];
  // A record without a handle makes every record be added again.
  if (p.handle < 0) return readdAll();
  const std::string text = lib_.modifypop(p.handle, popFlags(i));
  auto a = parsePopAnswer(text);
  // The answer must echo the record's own handle; any other handle or text counts as a failure.
  if (a && a->handle == p.handle) {
    p.GD = a->GD;
    p.libN = a->N;
    return true;
  }
  if (unknownHandle(text)) return readdAll();
  // libN goes back to -1, its value before any answer.
  p.libN = -1;
  calcError(text);
  return false;
}

void MetaModel::followSession() {
  // Only the last record is asked about; an unknown-handle answer for it re-adds all records.
  if (numSubPops() >= 1) refresh(numSubPops());
}

void MetaModel::renew(double GD) {
  if (!loaded()) return;
  pops_[0].GD = GD;
  // readdAll starts the handle count again at 0 for the new session; the root's GD is set locally
  // only.
  if (numSubPops() >= 1) readdAll();
}

// ------------------------------------------------------------------ operations

std::optional<int> MetaModel::createSubPop(const std::string& name, int parent, const std::vector<int>& selected) {
  if (parent < 0 || parent >= static_cast<int>(pops_.size())) return std::nullopt;
  if (issued_ >= kLibrarySubpopLimit) {
    msg_.show(limitMessage(0));
    return std::nullopt;
  }
  PopRec r;
  // Sized N + 1 like the root, so any k that passes validIndividual indexes it.
  r.members.assign(static_cast<std::size_t>(indCount_) + 1, false);
  r.name = cleanName(name);
  r.parent = parent;
  const PopRec& from = pop(parent);
  for (int k : selected)
    if (validIndividual(k) && from.members[static_cast<std::size_t>(k)] && !r.members[static_cast<std::size_t>(k)]) {
      r.members[static_cast<std::size_t>(k)] = true;
      ++r.count;
    }
  // Pushed before addToLibrary because popFlags reads the record by index; a refusal pops it
  // again.
  pops_.push_back(std::move(r));
  const int i = numSubPops();
  if (!addToLibrary(i)) {
    pops_.pop_back();
    return std::nullopt;
  }
  return i;
}

std::vector<int> MetaModel::createPerLocation(int parent, const std::vector<std::pair<int, std::string>>& rows) {
  std::vector<std::string> locations;
  for (const auto& [k, loc] : rows)
    if (std::find(locations.begin(), locations.end(), loc) == locations.end()) locations.push_back(loc);
  std::vector<int> made;
  if (locations.empty()) return made;
  // The batch is checked whole: issued_ 97 with four locations is refused, naming 3 left.
  if (issued_ + static_cast<int>(locations.size()) > kLibrarySubpopLimit) {
    msg_.show(limitMessage(kLibrarySubpopLimit - issued_));
    return made;
  }
  for (const std::string& loc : locations) {
    std::vector<int> selected;
    for (const auto& [k, l] : rows)
      if (l == loc) selected.push_back(k);
    auto i = createSubPop(loc, parent, selected);
    if (!i) break;
    made.push_back(*i);
  }
  return made;
}

std::string MetaModel::rename(int i, const std::string& name) {
  if (i < 1 || i >= static_cast<int>(pops_.size())) return name;
  // Record 0 and out-of-range indices keep the given name unchanged; otherwise the answer is the
  // assigned, cleaned name.
  return pops_[static_cast<std::size_t>(i)].name = cleanName(name);
}

void MetaModel::removeIndividuals(int i, const std::vector<int>& selected) {
  if (i <= 0 || i >= static_cast<int>(pops_.size())) return;
  PopRec& p = pops_[static_cast<std::size_t>(i)];
  for (int k : selected)
    if (validIndividual(k) && p.members[static_cast<std::size_t>(k)]) {
      p.members[static_cast<std::size_t>(k)] = false;
      --p.count;
    }
  // The library learns i's new flags before the recursion, so each descendant is sent after its
  // parent.
  refresh(i);
  for (int c : children(i)) removeIndividuals(c, selected);
}

int MetaModel::deletePop(int i) {
  if (i <= 0 || i >= static_cast<int>(pops_.size())) return 0;
  std::vector<bool> gone(pops_.size(), false);
  for (int j = 1; j < static_cast<int>(pops_.size()); ++j)
    gone[static_cast<std::size_t>(j)] = j == i || isAncestor(j, i);
  std::vector<int> newIndex(pops_.size(), -1);
  std::vector<PopRec> kept;
  for (std::size_t j = 0; j < pops_.size(); ++j)
    if (!gone[j]) {
      newIndex[j] = static_cast<int>(kept.size());
      kept.push_back(std::move(pops_[j]));
    }
  // Survivors keep their order, so parents stay below children; deleting 2 from 0, 1, 2, 3 (parent
  // 2), 4 (parent 1) drops 3 too, 4 becomes 2 with parent 1, and the answer is 1.
  const int parent = newIndex[static_cast<std::size_t>(pops_[static_cast<std::size_t>(i)].parent)];
  for (PopRec& r : kept)
    if (r.parent >= 0) r.parent = newIndex[static_cast<std::size_t>(r.parent)];
  pops_ = std::move(kept);
  return parent;
}

void MetaModel::addMembers(int i, const std::vector<int>& selected) {
  // Changes only bits and count; callers send the flags to the library afterwards.
  PopRec& p = pops_[static_cast<std::size_t>(i)];
  for (int k : selected)
    if (validIndividual(k) && !p.members[static_cast<std::size_t>(k)]) {
      p.members[static_cast<std::size_t>(k)] = true;
      ++p.count;
    }
}

bool MetaModel::dropAllowed(int source, int target) {
  const int n = static_cast<int>(pops_.size());
  // A target of -1 (no node) or any index out of range fails without a message.
  if (target < 0 || target >= n || source < 0 || source >= n) return false;
  // The target is an ancestor of the source.
  if (isAncestor(source, target)) {
    msg_.show(kMsgToParent);
    return false;
  }
  // The root onto itself is refused because it already holds every individual.
  if (source == 0 && target == 0) {
    msg_.show(kMsgCopyToSelfRoot);
    return false;
  }
  return true;
}

void MetaModel::copyIndividuals(int target, const std::vector<int>& selected) {
  if (target <= 0 || target >= static_cast<int>(pops_.size())) return;
  std::vector<int> chain;  // the target and its ancestors below the root
  for (int t = target; t > 0; t = pop(t).parent) chain.push_back(t);
  // Adding to every ancestor below the root keeps each ancestor holding all its child's members.
  for (int t : chain) addMembers(t, selected);
  // Refreshes run from the topmost ancestor down and stop at the first failure.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!refresh(*it)) return;
}

bool MetaModel::moveAllowed(int target, int source) {
  const int n = static_cast<int>(pops_.size());
  if (target < 0 || target >= n || source < 0 || source >= n) return false;
  // The whole population never changes, so nothing is taken from it.
  if (source == 0) {
    msg_.show(kMsgTopMost);
    return false;
  }
  if (target == source) {
    // Taking them out of the source would take them out of its
    // descendants too, and adding them back would not return them there.
    msg_.show(kMsgMoveToSelf);
    return false;
  }
  if (isAncestor(target, source)) {
    // The removal from the source reaches its descendants, the target
    // among them: the individuals would be left in neither.
    msg_.show(kMsgIntoOwnSub);
    return false;
  }
  // The target is an ancestor of the source.
  if (isAncestor(source, target)) {
    msg_.show(kMsgToParent);
    return false;
  }
  return true;
}

void MetaModel::moveIndividuals(int target, int source, const std::vector<int>& selected) {
  if (!moveAllowed(target, source)) return;
  // Each ancestor is refreshed after its add; a failed refresh stops the move before anything
  // leaves the source.
  for (int t = target; t > 0; t = pop(t).parent) {
    addMembers(t, selected);
    if (!refresh(t)) return;
  }
  removeIndividuals(source, selected);
}

void MetaModel::testCopy(int target, const std::vector<int>& selected) {
  if (target <= 0 || target >= static_cast<int>(pops_.size())) return;
  PopRec& t = pops_[static_cast<std::size_t>(target)];
  // The bits change only for the trial call and are restored right after, so the model keeps the
  // applied state while the library holds the trial until Yes or No.
  const std::vector<bool> saved = t.members;
  const std::int32_t savedCount = t.count;
  addMembers(target, selected);
  const std::string text = lib_.modifypop(t.handle, popFlags(target));
  t.members = saved;
  t.count = savedCount;
  auto a = parsePopAnswer(text);
  if (!a || a->handle != t.handle) {
    // Back to what the library held; an unknown handle re-adds them all,
    // after which the trial is tried once more.
    if (!refresh(target) || !unknownHandle(text) || retrying_) return;
    retrying_ = true;
    testCopy(target, selected);
    retrying_ = false;
    return;
  }
  // For "Results: popIndex=3;GD=0.8;N=12" parts 1 and 2 are "GD=0.8" and "N=12"; parsePopAnswer
  // has already proved there are three.
  std::vector<std::string> parts = split(text, ';');
  const std::string q = "Test Results: " + inMessage(t.name) + ": " + parts[1] + ", " + parts[2] +
                        ";  Do you wish to apply this copy?";
  // Yes applies through copyIndividuals, which sends fresh flags for the target and its ancestors;
  // No sends the old flags back so the library drops the trial.
  if (msg_.ask(q, kw::Messages::Buttons::YesNo) == kw::Messages::Answer::Yes) {
    copyIndividuals(target, selected);
  } else {
    lib_.modifypop(t.handle, popFlags(target));
  }
}

void MetaModel::testMove(int target, int source, const std::vector<int>& selected) {
  if (!moveAllowed(target, source)) return;
  PopRec& t = pops_[static_cast<std::size_t>(target)];
  PopRec& s = pops_[static_cast<std::size_t>(source)];
  const std::vector<bool> savedT = t.members, savedS = s.members;
  const std::int32_t countT = t.count, countS = s.count;
  addMembers(target, selected);
  // For the trial, only the source itself loses the individuals, not its descendants.
  for (int k : selected)
    if (validIndividual(k) && s.members[static_cast<std::size_t>(k)]) {
      s.members[static_cast<std::size_t>(k)] = false;
      --s.count;
    }
  const std::string textT = lib_.modifypop(t.handle, popFlags(target));
  const std::string textS = lib_.modifypop(s.handle, popFlags(source));
  t.members = savedT;
  t.count = countT;
  s.members = savedS;
  s.count = countS;
  auto aT = parsePopAnswer(textT), aS = parsePopAnswer(textS);
  if (!aT || !aS || aT->handle != t.handle || aS->handle != s.handle) {
    // Both records are refreshed back; the joined texts test whether either handle was unknown.
    if (!refresh(target) || !refresh(source) || !unknownHandle(textT + textS) || retrying_) return;
    retrying_ = true;
    testMove(target, source, selected);
    retrying_ = false;
    return;
  }
  std::vector<std::string> pt = split(textT, ';'), ps = split(textS, ';');
  const std::string q = "Test results: " + inMessage(t.name) + ": " + pt[1] + ", " + pt[2] + "; " +
                        inMessage(s.name) + ": " + ps[1] + ", " + ps[2] + ";  Do you wish to apply the move?";
  if (msg_.ask(q, kw::Messages::Buttons::YesNo) == kw::Messages::Answer::Yes) {
    moveIndividuals(target, source, selected);
  } else {
    lib_.modifypop(t.handle, popFlags(target));
    lib_.modifypop(s.handle, popFlags(source));
  }
}

// ------------------------------------------------------------------ comparison

std::optional<Stats> MetaModel::compare(const std::vector<int>& chosen, std::vector<int>* order) {
  if (chosen.size() < 2) return std::nullopt;
  std::vector<int> byHandle;
  for (int i : chosen)
    if (i >= 1 && i < static_cast<int>(pops_.size()) && pop(i).handle >= 0) byHandle.push_back(i);
  // Sorted by handle because the library gives rows in handle order.
  std::sort(byHandle.begin(), byHandle.end(), [this](int a, int b) { return pop(a).handle < pop(b).handle; });
  if (byHandle.size() < 2) return std::nullopt;
  // One flag per handle issued, at least one: issued_ 5 with chosen handles 3 and 1 gives
  // 0,1,0,1,0 and the handle-1 record first.
  std::vector<std::int16_t> flags(static_cast<std::size_t>(std::max(issued_, 1)), 0);
  for (int i : byHandle)
    if (pop(i).handle < static_cast<int>(flags.size())) flags[static_cast<std::size_t>(pop(i).handle)] = 1;
  const std::string text = lib_.getpopstats(flags);
  // "error" anywhere in the answer, in any case, refuses it.
  auto s = lower(text).find("error") == std::string::npos ? parseStats(text, static_cast<int>(byHandle.size()))
                                                          : std::nullopt;
  if (!s) {
    msg_.show(kMsgCalcError);
    return std::nullopt;
  }
  if (order) *order = byHandle;
  return s;
}

// ------------------------------------------------------------------ block

kw::SavedMetapopulation MetaModel::toSaved() const {
  kw::SavedMetapopulation m;
  const int n = numSubPops();
  const auto rows = static_cast<std::size_t>(n) + 1;
  m.savedPopCount = n;
  m.savedIndCount = indCount_;
  m.savedPopIndex.assign(rows, 0);
  m.savedPopName.assign(rows, std::string());
  m.savedPopParent.assign(rows, 0);
  // Row r holds record r + 1; with n + 1 rows the last row stays blank.
  m.savedPopMember.assign(rows, std::vector<bool>(static_cast<std::size_t>(indCount_) + 1, false));
  for (int i = 1; i <= n; ++i) {
    const auto r = static_cast<std::size_t>(i - 1);
    m.savedPopIndex[r] = i;
    m.savedPopName[r] = pop(i).name;
    // The parent is a record index, so row r's parent lies in 0 .. r.
    m.savedPopParent[r] = pop(i).parent;
    m.savedPopMember[r] = pop(i).members;
  }
  return m;
}

kw::Result MetaModel::rebuild(const kw::SavedMetapopulation& saved) {
  if (!loaded()) return kw::Result::failure("The metapopulation view is not loaded.");
  if (saved.savedIndCount != indCount_)
    return kw::Result::failure("The saved subpopulations were made for " + std::to_string(saved.savedIndCount) +
                               " individuals, but the genetic analysis now lists " + std::to_string(indCount_) +
                               ". They are not shown; the project file keeps them as they were saved.");
  // A negative count is taken as 0.
  const auto rows = static_cast<std::size_t>(std::max(saved.savedPopCount, 0));
  if (saved.savedPopName.size() < rows || saved.savedPopParent.size() < rows || saved.savedPopMember.size() < rows)
    return kw::Result::failure("The saved subpopulations are incomplete; the project file keeps them as they were saved.");
  for (std::size_t r = 0; r < rows; ++r) {
    const int parent = saved.savedPopParent[r];
    // Row r becomes record r + 1, so its parent must be a record already present; every row is
    // checked before any is added, so a refusal leaves the tree unchanged.
    if (parent < 0 || parent > static_cast<int>(r))
      return kw::Result::failure("Saved subpopulation " + std::to_string(r + 1) +
                                 " names a parent that comes after it; the project file keeps the "
                                 "subpopulations as they were saved.");
    if (!nameFits(saved.savedPopName[r]))
      return kw::Result::failure("Saved subpopulation " + std::to_string(r + 1) +
                                 " has a name with a double quote, which the project file cannot hold; "
                                 "the project file keeps the subpopulations as they were saved.");
    if (saved.savedPopMember[r].size() != static_cast<std::size_t>(indCount_) + 1)
      return kw::Result::failure("The saved subpopulations are incomplete; the project file keeps them as they were saved.");
  }
  // The limit is checked for all rows at once.
  if (issued_ + static_cast<int>(rows) > kLibrarySubpopLimit)
    return kw::Result::failure(limitMessage(kLibrarySubpopLimit - issued_));
  for (std::size_t r = 0; r < rows; ++r) {
    PopRec p;
    p.members = saved.savedPopMember[r];
    // Entry 0 is cleared so it never counts as a member.
    p.members[0] = false;
    // A member must belong to the parent too: what the parent lacks is dropped.
    const PopRec& parent = pop(saved.savedPopParent[r]);
    for (std::size_t k = 1; k < p.members.size(); ++k) {
      if (p.members[k] && !parent.members[k]) p.members[k] = false;
      if (p.members[k]) ++p.count;
    }
    p.name = saved.savedPopName[r];
    p.parent = saved.savedPopParent[r];
    pops_.push_back(std::move(p));
    if (!addToLibrary(numSubPops())) {
      // A failure drops every subpopulation, those rebuilt earlier included, leaving only the
      // root; issued_ keeps the handles already asked for.
      pops_.resize(1);
      return kw::Result::failure("The saved subpopulations could not be rebuilt; the project file keeps them as they were saved.");
    }
  }
  return kw::Result::success();
}

}  // namespace meta
