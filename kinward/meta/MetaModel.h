// The metapopulation workspace's model: the whole population and its
// subpopulations as a tree, their membership, and the genetics library's
// subpopulation handles, gene diversity and size.
//
// Individuals are the living animals of the genetic analysis, numbered 1 to N
// in the order of the analysis's individual table; the library takes the same
// order (entry j of a flags array stands for individual j + 1).
//
// Record 0 is the whole population: it holds every individual, is never sent
// to the library and never changes. Records 1 .. numSubPops() are the
// subpopulations in the order they were made; each has a parent with a lower
// index, and holds only individuals of its parent.
//
// The library issues handles 0, 1, 2, ... once each per session and refuses
// the 101st. The model counts what it asked for in the session, checks the
// limit before it acts, refuses an answer that is an error or that would give
// two records one handle, and, when the library no longer knows a handle
// (its session was opened again), adds every subpopulation anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "shell/Messages.h"
#include "shell/Project.h"
#include "shell/Result.h"

namespace meta {

// The library's subpopulation calls. Answers are the library's texts.
class SubpopLibrary {
 public:
  virtual ~SubpopLibrary() = default;
  virtual std::string addpop(const std::vector<std::int16_t>& flags) = 0;
  virtual std::string modifypop(std::int16_t handle, const std::vector<std::int16_t>& flags) = 0;
  virtual std::string getpopstats(const std::vector<std::int16_t>& flags) = 0;
};

inline constexpr int kLibrarySubpopLimit = 100;

inline constexpr const char* kMsgToParent =
    "Cannot copy or move individuals from a subpopulation to their parent population.";
inline constexpr const char* kMsgTopMost = "Cannot move individuals from the top most population.";
inline constexpr const char* kMsgTwoNeeded = "You must have at least two subpopulations to make comparisons";
inline constexpr const char* kMsgCalcError = "There has been an error in Metapop calculations";
inline constexpr const char* kMsgIntoOwnSub =
    "Cannot move individuals into a subpopulation of the population they are moved from.";
inline constexpr const char* kMsgMoveToSelf =
    "Cannot move individuals to the population they are moved from.";
inline constexpr const char* kMsgCopyToSelfRoot =
    "The whole population already holds every individual.";

// "Error" in any letter case at the start, or a failed allocation's text.
bool isErrorText(const std::string& text);

// A subpopulation answer "Results: popIndex=i;GD=g;N=n", read whole; nullopt
// for anything else (an error text included).
struct PopAnswer {
  int handle = -1;
  double GD = 0;
  double N = 0;
};
std::optional<PopAnswer> parsePopAnswer(const std::string& text);

// The statistics answer of a group of n subpopulations: the five summary
// values and the n x n matrix (Fst below the diagonal, GD on it, mean kinship
// above), rows in the library's order. Numbers are read whole, signs and
// any number of digits, with '.' or ',' as the decimal separator.
struct Stats {
  double GDt = 0, GDw = 0, Fst = 0, MKw = 0, MKb = 0;
  std::vector<std::vector<double>> matrix;
};
std::optional<Stats> parseStats(const std::string& text, int n);

// GD as the tree shows it: at most four decimals, trailing zeros dropped,
// no digit before the point when the whole part is 0, the point always there.
std::string formatGD(double gd);

// A population's name as the project file holds it: one byte a character
// (Latin-1), any byte but the double quote, which would end the name early
// when the file is read. Control characters and line ends are kept: the
// file escapes those a line cannot hold.
bool nameCharFits(char32_t c);
// Whether a name of file bytes is one the window could have kept.
bool nameFits(const std::string& name);
// The message that refuses a typed name, naming each character the file
// cannot hold; empty when the file can hold the name.
std::string nameRefusal(const QString& typed);
// A typed name the file can hold, as the file's bytes.
std::string nameBytes(const QString& typed);
// A name from elsewhere (a location of the studbook): a double quote
// becomes "'", the nearest the file can hold.
std::string cleanName(const std::string& name);

struct PopRec {
  std::vector<bool> members;   // 0 .. N; entry 0 never set
  std::int32_t count = 0;
  double libN = -1;
  std::string name;
  std::int16_t handle = -1;
  double GD = 0;
  int parent = -1;             // -1 for the whole population
};

// The tree text of a population: the name padded to 10, the count aligned,
// "  N=", the count, "  GD=", the GD.
std::string nodeText(const PopRec& p);

class MetaModel {
 public:
  MetaModel(SubpopLibrary& library, kw::Messages& messages) : lib_(library), msg_(messages) {}

  // The whole population alone: N individuals, the analysis's GD.
  void init(const std::string& projectName, std::int32_t N, double GD);
  void reset();
  bool loaded() const { return !pops_.empty(); }

  std::int32_t indCount() const { return indCount_; }
  int numSubPops() const { return pops_.empty() ? 0 : static_cast<int>(pops_.size()) - 1; }
  const PopRec& pop(int i) const { return pops_.at(static_cast<std::size_t>(i)); }
  // Handles asked of the library in its present session.
  int handlesIssued() const { return issued_; }

  std::vector<int> children(int i) const;
  // Every population in tree order (each node before its children, children
  // in the order they were made).
  std::vector<int> treeOrder() const;
  // Whether t is a proper ancestor of population i.
  bool isAncestor(int i, int t) const;
  std::vector<int> memberList(int i) const;
  std::vector<std::int16_t> popFlags(int i) const;

  // Makes a subpopulation of `selected` (individual numbers) below `parent`;
  // answers its index, or nullopt when refused (the user was told).
  std::optional<int> createSubPop(const std::string& name, int parent, const std::vector<int>& selected);
  // One subpopulation per location below `parent`, in the order the locations
  // first appear in `rows` (individual, location). All or none are made.
  std::vector<int> createPerLocation(int parent, const std::vector<std::pair<int, std::string>>& rows);
  // Answers the name the population now has (cleanName of the one given).
  std::string rename(int i, const std::string& name);
  // Takes `selected` out of i and all its descendants.
  void removeIndividuals(int i, const std::vector<int>& selected);
  // Deletes i and all its descendants; answers the parent's new index.
  int deletePop(int i);

  // A drop of rows of `source` on `target` (-1: no node): whether the menu
  // may be offered; a refusal has told the user.
  bool dropAllowed(int source, int target);
  void copyIndividuals(int target, const std::vector<int>& selected);
  void moveIndividuals(int target, int source, const std::vector<int>& selected);
  void testCopy(int target, const std::vector<int>& selected);
  void testMove(int target, int source, const std::vector<int>& selected);

  // The statistics of the chosen subpopulations (indices); rows in handle
  // order, which `order` receives. nullopt when refused (the user was told).
  std::optional<Stats> compare(const std::vector<int>& chosen, std::vector<int>* order = nullptr);

  // Asks the library whether it still knows the subpopulations and adds
  // them anew when its session was opened again since.
  void followSession();
  // The genetic analysis loaded new results over the same individuals, in a
  // new library session: the whole population takes the analysis's GD and
  // every subpopulation is added to the new session, for its GD and N.
  void renew(double GD);

  // The subpopulations as the project file keeps them, and back.
  kw::SavedMetapopulation toSaved() const;
  kw::Result rebuild(const kw::SavedMetapopulation& saved);

 private:
  bool refresh(int i);
  // Whether a move from source to target may go ahead; a refusal has told the user.
  bool moveAllowed(int target, int source);
  void take(int i, const PopAnswer& a);
  bool addToLibrary(int i);
  bool readdAll();
  bool handleTaken(int handle, int except) const;
  void addMembers(int i, const std::vector<int>& selected);
  bool validIndividual(int k) const { return k >= 1 && k <= indCount_; }
  void calcError(const std::string& text);

  SubpopLibrary& lib_;
  kw::Messages& msg_;
  std::vector<PopRec> pops_;
  std::int32_t indCount_ = 0;
  int issued_ = 0;
  bool retrying_ = false;
};

}  // namespace meta
