#include "save_witness.h"

#include <sys/stat.h>

#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "demography/DemogWorkspace.h"
#include "demography/frmDemog.h"
#include "genetics/GenesBlock.h"
#include "goals/GoalsWorkspace.h"
#include "goals/frmCapacity.h"
#include "seam_doubles.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectSession.h"
#include "x_session.h"

namespace kwx {

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ values as a keeper reads them

// Two texts hold the same value: the same number (a file may write 150 as
// 150.0, a box keep a typed 0.70), or the same words.
bool sameValue(const std::string& a, const std::string& b) {
  const std::optional<double> x = goals::numberIn(a), y = goals::numberIn(b);
  if (x && y) return std::fabs(*x - *y) <= 1e-6 * std::max({1.0, std::fabs(*x), std::fabs(*y)});
  if (x || y) return false;
  const auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
  };
  return trim(a) == trim(b);
}

// An age count as the demography view writes it.
std::string general(float v) { return QString::number(double(v), 'g', 7).toStdString(); }

std::string cellKey(const char* grid, int row, int column) {
  return std::string("frmDemog/") + grid + "[" + std::to_string(row) + "," + std::to_string(column) + "]";
}

const std::pair<const char*, demography::PlanBox> kPlanBoxes[] = {
    {"txtPlanPopSize", demography::PlanBox::txtPlanPopSize},
    {"txtPlanNewPopSize", demography::PlanBox::txtPlanNewPopSize},
    {"txtPlanGrowthRate", demography::PlanBox::txtPlanGrowthRate},
    {"txtPlanYears", demography::PlanBox::txtPlanYears},
    {"txtRatioMale", demography::PlanBox::txtRatioMale},
    {"txtRatioFemale", demography::PlanBox::txtRatioFemale},
    {"txtLitSize", demography::PlanBox::txtLitSize},
    {"txtProbPairBreeds", demography::PlanBox::txtProbPairBreeds},
};

const char* const kGoalBoxes[] = {"txtCapGD", "txtCapYears", "txtCapGDDuring", "txtCapYearsDuring"};

// ------------------------------------------------------------ the file, read back

struct NoGenetics : kw::GeneticsWorkspace {
  void genesSave(kw::ProjectFileWriter&, const kw::Project&) override {}
  void genesReadFromSave(kw::ProjectFileReader& r, kw::Project&) override { (void)genetics::readGenesBlock(r); }
  void closeSession() override {}
  void reloadResults(const kw::Project&) override {}
};

struct NoSolver : goals::SizeSolver {
  void set(Value, double) override {}
  double capsolver(char) override { return 0; }
  std::string capsolverMulti(char) override { return {}; }
  void setcombo(int, char, const std::array<double, 5>&) override {}
  std::string capacityNExact() override { return {}; }
  std::string capacityGDExact() override { return {}; }
};

// The values the project file at path holds, under the names of the boxes
// and cells that show them, as the program opening it would show them; an
// empty map and why, when it cannot be read.
std::map<std::string, std::string> readBack(const std::string& path, std::string& why) {
  std::map<std::string, std::string> out;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    why = "it cannot be read";
    return out;
  }
  kw::Project live;
  kwtest::RecordingMessages messages;
  demography::DemogWorkspace demog(live, messages);
  NoSolver solver;
  goals::GoalsWorkspace goalsWs(solver);
  NoGenetics genes;
  kw::Workspaces ws;
  ws.demography = &demog;
  ws.genetics = &genes;
  ws.goals = &goalsWs;
  for (kw::Workspace* w : ws.all()) w->beginRead();
  kw::Project staged;
  try {
    kw::ProjectFileReader r(bytes);
    if (kw::readProjectFile(r, staged, ws, fs::path(path).parent_path().string()) != kw::FrameRead::Read) {
      why = "its version is refused";
      return out;
    }
  } catch (const std::exception& e) {
    why = e.what();
    return out;
  }
  live = staged;
  for (kw::Workspace* w : ws.all()) w->commitRead(live);
  if (live.flags.goalsDone) {
    goals::GoalsModel& g = goalsWs.model();
    const std::string* texts[] = {&g.singleGoal().gd, &g.singleGoal().years, &g.singleGoal().gdDuring,
                                  &g.singleGoal().yearsDuring};
    for (int i = 0; i < 4; ++i) out[std::string("frmCapacity/") + kGoalBoxes[i]] = *texts[i];
    for (int r = 0; r < goals::kRows; ++r)
      out["frmCapacity/VSCapSingle[" + std::to_string(r) + ",2]"] = g.single()[size_t(r)];
  }
  if (live.flags.demogInitDone) {
    demography::DemogModel& m = demog.model();
    for (bool isMale : {true, false}) {
      const auto cells = m.lifeTableCells(isMale, true);
      for (size_t r = 0; r < cells.size(); ++r)
        for (int c : {1, 2, 4}) out[cellKey(isMale ? "VSMaleSmooth" : "VSFemaleSmooth", int(r), c)] = cells[r][size_t(c)];
    }
    const demography::DemogState& s = m.state();
    for (int x = 0; x < s.numAgeClasses; ++x) {
      out[cellKey("VSAgeDist", x, 1)] = general(s.ages.AxMale[size_t(x)]);
      out[cellKey("VSAgeDist", x, 3)] = general(s.ages.AxFemale[size_t(x)]);
    }
    // The plan's boxes are in the file only with a plan imposed; they show
    // it as the opened project shows it.
    if (live.flags.demogDone && s.planImposed) {
      demog.showDemography();
      for (const auto& [name, box] : kPlanBoxes) out[std::string("frmDemog/") + name] = m.planText(box);
    }
  }
  return out;
}

// ------------------------------------------------------------ the checks, as the views make them

// The goals view's check of a goal box left holding text: the text it then
// shows and keeps, or nothing when it refuses it (or, emptied, shows the
// goal in force again).
std::optional<std::string> goalBoxTakes(const std::string& text, bool gd) {
  const std::optional<double> v = goals::numberIn(text);
  if (!v || !goals::within(gd ? goals::kGoalGDDomain : goals::kGoalYearsDomain, *v)) return std::nullopt;
  return gd ? goals::roundedText(*v, 1) : text;
}

// The goals view's check of an edit of the single grid's row: the row's
// text then, or nothing when it is refused.
std::optional<std::string> singleCellTakes(const goals::Grid& kept, int row, const std::string& text) {
  static const int decimals[goals::kRows] = {1, 3, 0, 3, 2, 4, 0, 0, 0, 0, 0, 0, 1};
  const std::optional<double> v = goals::numberIn(text);
  if (!v) return std::nullopt;
  goals::Grid g = kept;
  g[size_t(row)] = goals::roundedText(*v, decimals[row]);
  const char* unlinked = goals::linkSizeRows(g, row);
  if (row == 5 && *v > 1) g[5] = goals::roundedText(*v / 100.0, 4);
  if (!goals::admits(goals::cellDomain(row), g[size_t(row)]) || unlinked || goals::rowOutsideDomain(kept, g) >= 0)
    return std::nullopt;
  return g[size_t(row)];
}

// A demography model of its own holding the live one's state, for an edit
// the live model has not judged: its verdict and its figures, with no word
// to the keeper and no change to the program.
struct Scratch {
  kw::Project project;
  kwtest::RecordingMessages messages;
  demography::DemogModel model;
  Scratch(const kw::Project& live, demography::DemogModel& liveModel) : project(live), model(project, messages) {
    model.replaceState(liveModel.state());
    demography::DemogNeighbours& n = model.neighbours();
    n.goalsPopulationSize = liveModel.neighbours().goalsPopulationSize;
    n.geneticsLitterText = liveModel.neighbours().geneticsLitterText;
    n.neRatioLine = liveModel.neighbours().neRatioLine;
  }
};

// The cell of a table whose editor is open, with the editor.
struct OpenEditor {
  QLineEdit* editor = nullptr;
  int row = -1, column = -1;
};

OpenEditor openEditor(QTableWidget* grid) {
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (e->isVisible()) {
      const QModelIndex at = grid->indexAt(e->geometry().center());
      if (at.isValid()) return {e, at.row(), at.column()};
    }
  return {};
}

// What a cell shows: its editor's text while one is open on it.
std::string shownIn(QTableWidget* grid, const OpenEditor& open, int row, int column) {
  if (open.editor && open.row == row && open.column == column) return open.editor->text().toStdString();
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

// ------------------------------------------------------------ the demography's place in the saves

// Stands in the session for the demography workspace, and notes what the
// views show each time the project file is written: its start-up block comes
// first in the file after the frame's lines.
class WitnessedDemography : public kw::DemographyWorkspace {
 public:
  WitnessedDemography(kw::DemographyWorkspace& real, std::function<void()> writing)
      : real_(real), writing_(std::move(writing)) {}
  kw::DemographyWorkspace& real() { return real_; }

  void beginRead() override { real_.beginRead(); }
  void commitRead(const kw::Project& p) override { real_.commitRead(p); }
  void discardRead() override { real_.discardRead(); }
  void close() override { real_.close(); }
  void moved(const kw::Project& p) override { real_.moved(p); }
  WorkingFiles workingFiles() const override { return real_.workingFiles(); }
  void DemogSaveInit(kw::ProjectFileWriter& w, const kw::Project& p) override {
    writing_();
    real_.DemogSaveInit(w, p);
  }
  void DemogReadFromSaveInit(kw::ProjectFileReader& r, kw::Project& staged) override {
    real_.DemogReadFromSaveInit(r, staged);
  }
  void DemogSave(kw::ProjectFileWriter& w, const kw::Project& p) override { real_.DemogSave(w, p); }
  void DemogReadFromSave(kw::ProjectFileReader& r, kw::Project& staged) override {
    real_.DemogReadFromSave(r, staged);
  }
  void clearEditFlags() override { real_.clearEditFlags(); }

 private:
  kw::DemographyWorkspace& real_;
  std::function<void()> writing_;
};

// One box or cell as the file was written: what it showed, and what the
// file must hold for it.
struct Seen {
  std::string field, shown, expected;
  bool pastRefused = false;  // a text its check refuses was on show
};

}  // namespace

struct SaveWitness::Watch {
  QPointer<MDIForm1> main;
  std::unique_ptr<WitnessedDemography> demography;
  // The views at each write since the last file found written.
  std::vector<std::vector<Seen>> writes;

  void note(std::vector<Seen>& out, const std::string& field, const std::string& shown, const std::string& kept,
            const std::function<std::optional<std::string>()>& takes) {
    Seen s{field, shown, shown};
    if (!sameValue(shown, kept)) {
      const std::optional<std::string> after = takes();
      s.expected = after ? *after : kept;
      s.pastRefused = !after;
    }
    out.push_back(std::move(s));
  }

  void goalsView(std::vector<Seen>& out) {
    auto* view = main->findChild<goals::frmCapacity*>();
    auto* ws = dynamic_cast<goals::GoalsWorkspace*>(main->session().workspaces().goals);
    if (!view || !ws || !view->isVisible()) return;
    goals::GoalsModel& m = ws->model();
    QLineEdit* boxes[] = {view->txtCapGD, view->txtCapYears, view->txtCapGDDuring, view->txtCapYearsDuring};
    const std::string* kept[] = {&m.singleGoal().gd, &m.singleGoal().years, &m.singleGoal().gdDuring,
                                 &m.singleGoal().yearsDuring};
    for (int i = 0; i < 4; ++i) {
      if (!boxes[i]->isVisible()) continue;
      const std::string shown = boxes[i]->text().toStdString();
      note(out, std::string("frmCapacity/") + kGoalBoxes[i], shown, *kept[i],
           [&] { return goalBoxTakes(shown, i % 2 == 0); });
    }
    QTableWidget* grid = view->VSCapSingle;
    if (!grid->isVisible()) return;
    const OpenEditor open = openEditor(grid);
    for (int r = 0; r < goals::kRows && r < grid->rowCount(); ++r) {
      const std::string field = "frmCapacity/VSCapSingle[" + std::to_string(r) + ",2]";
      const std::string shown = shownIn(grid, open, r, 2);
      // Only an open editor holds a text no check has judged: the cell's
      // check runs as its edit ends. Any other cell shows what the file
      // must hold, nothing included (the row a solve found no answer for).
      if (open.editor == nullptr || open.row != r || open.column != 2) {
        out.push_back({field, shown, shown});
        continue;
      }
      note(out, field, shown, m.single()[size_t(r)], [&] { return singleCellTakes(m.single(), r, shown); });
    }
  }

  void demographyView(std::vector<Seen>& out) {
    auto* view = main->findChild<demography::frmDemog*>();
    auto* ws = dynamic_cast<demography::DemogWorkspace*>(&demography->real());
    if (!view || !ws || !view->isVisible()) return;
    demography::DemogModel& m = ws->model();
    const kw::Project& project = main->session().project();
    for (bool isMale : {true, false}) {
      QTableWidget* grid = isMale ? view->VSMaleSmooth : view->VSFemaleSmooth;
      if (!grid->isVisible()) continue;
      const OpenEditor open = openEditor(grid);
      const auto kept = m.lifeTableCells(isMale, true);
      for (int r = 0; r < grid->rowCount() && r < int(kept.size()); ++r)
        for (int c : {1, 2, 4}) {
          const std::string shown = shownIn(grid, open, r, c);
          note(out, cellKey(isMale ? "VSMaleSmooth" : "VSFemaleSmooth", r, c), shown, kept[size_t(r)][size_t(c)],
               [&]() -> std::optional<std::string> {
                 Scratch s(project, m);
                 if (s.model.editModelTable(isMale, r + 1, c, shown) != demography::Edit::Accepted) return std::nullopt;
                 return s.model.lifeTableCells(isMale, true)[size_t(r)][size_t(c)];
               });
        }
    }
    if (QTableWidget* grid = view->VSAgeDist; grid->isVisible()) {
      const OpenEditor open = openEditor(grid);
      const demography::DemogState& s = m.state();
      for (int r = 0; r < grid->rowCount() && r < s.numAgeClasses; ++r)
        for (int c : {1, 3}) {
          const std::string shown = shownIn(grid, open, r, c);
          const auto count = [r, c](const demography::DemogModel& model) {
            return general(model.state().Ax(c == 1)[size_t(r)]);
          };
          note(out, cellKey("VSAgeDist", r, c), shown, count(m), [&]() -> std::optional<std::string> {
            Scratch scratch(project, m);
            if (scratch.model.editAgeCount(r + 1, c, shown) != demography::Edit::Accepted) return std::nullopt;
            return count(scratch.model);
          });
        }
    }
    for (const auto& [name, box] : kPlanBoxes) {
      auto* e = view->findChild<QLineEdit*>(name);
      if (!e || !e->isVisible()) continue;
      const std::string shown = e->text().toStdString();
      note(out, std::string("frmDemog/") + name, shown, m.planText(box), [&]() -> std::optional<std::string> {
        Scratch scratch(project, m);
        if (scratch.model.planInput(box, shown, demography::PlanTrigger::Leave) != demography::Edit::Accepted)
          return std::nullopt;
        return scratch.model.planText(box);
      });
    }
  }

  void writing() {
    std::vector<Seen> seen;
    if (main) {
      goalsView(seen);
      demographyView(seen);
    }
    writes.push_back(std::move(seen));
  }
};

SaveWitness::SaveWitness(MDIForm1& main, std::vector<std::string> folders)
    : watch_(std::make_unique<Watch>()), folders_(std::move(folders)) {
  watch_->main = &main;
  kw::DemographyWorkspace*& slot = main.session().workspaces().demography;
  if (slot) {
    watch_->demography = std::make_unique<WitnessedDemography>(*slot, [w = watch_.get()] { w->writing(); });
    slot = watch_->demography.get();
  }
}

SaveWitness::~SaveWitness() {
  if (!watch_->main || !watch_->demography) return;
  kw::DemographyWorkspace*& slot = watch_->main->session().workspaces().demography;
  if (slot == watch_->demography.get()) slot = &watch_->demography->real();
}

namespace {

// Every project file below the folders, by path: when and as what it was
// last written.
std::map<std::string, std::tuple<long long, long long, unsigned long>> projectFiles(
    const std::vector<std::string>& folders) {
  std::map<std::string, std::tuple<long long, long long, unsigned long>> out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() != ".kwf" || !it->is_regular_file(ec)) continue;
      struct stat st {};
      if (::stat(p.c_str(), &st) != 0) continue;
      out[p.string()] = {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                         static_cast<long long>(st.st_size), static_cast<unsigned long>(st.st_ino)};
    }
  }
  return out;
}

}  // namespace

void SaveWitness::beforeAction() {
  if (!scanned_) {
    files_ = projectFiles(folders_);
    scanned_ = true;
  }
}

std::vector<SaveWitness::Difference> SaveWitness::afterAction() {
  std::vector<Difference> out;
  // The views as the last write found them; nothing written, nothing to look for.
  const std::optional<std::vector<Seen>> seen = onGui([w = watch_.get()]() -> std::optional<std::vector<Seen>> {
    if (w->writes.empty()) return std::nullopt;
    return w->writes.back();
  });
  if (!seen) return out;
  auto now = projectFiles(folders_);
  std::vector<std::string> written;
  for (const auto& [path, stamp] : now) {
    auto before = files_.find(path);
    if (before == files_.end() || before->second != stamp) written.push_back(path);
  }
  files_ = std::move(now);
  // A write whose file is not in place yet (a question still open over it)
  // is looked for after the next action.
  if (written.empty()) return out;
  onGui([w = watch_.get()] { w->writes.clear(); });
  for (const std::string& path : written) {
    std::string why;
    const std::map<std::string, std::string> held = readBack(path, why);
    if (!why.empty()) {
      out.push_back({path, "(the whole file)", "", "a project the program opens", "one it cannot: " + why});
      continue;
    }
    ++savesReadBack_;
    for (const Seen& s : *seen) {
      auto it = held.find(s.field);
      if (it == held.end()) continue;
      ++valuesCompared_;
      if (!sameValue(it->second, s.expected))
        out.push_back({path, s.field, s.shown, s.expected, it->second});
      else if (s.pastRefused)
        ++pastRefused_;
    }
  }
  return out;
}

std::string describe(const SaveWitness::Difference& d) {
  std::ostringstream s;
  s << d.file << " holds \"" << d.held << "\" for " << d.field << ", where the view showed \"" << d.shown << "\"";
  if (d.expected != d.shown) s << " (checked, \"" << d.expected << "\")";
  return s.str();
}

}  // namespace kwx
