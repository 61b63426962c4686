// A witness of the program's saves for the tests that drive it through the
// X server: each time the program writes its project file, what the goals
// and the demography views show is noted at that very moment; once the
// file is in place it is read back with the program's own reader, and each
// value is held against what the view showed.
//
// A box or cell may show a text that no check has judged yet (a typed text,
// an open cell editor). The file then has to hold what the view would show
// once the text is checked: the text as its check takes it, or, where the
// check refuses it, the value last accepted, which a refusal puts back. The
// check's verdict is the program's own: the demography's edits are made on
// a scratch model holding the live one's state, the goals' through the
// same domains and rules the goals view applies. A goals cell with no
// editor open shows what the file must hold: one that shows nothing, nothing.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class MDIForm1;

namespace kwx {

class SaveWitness {
 public:
  // One value the file holds that the view did not show (as it would once
  // checked).
  struct Difference {
    std::string file;   // the project file read back
    std::string field;  // "frmCapacity/txtCapYears", "frmDemog/VSAgeDist[5,1]"
    std::string shown;  // what the view showed as the file was written
    std::string expected;  // what the file should hold
    std::string held;   // what it holds
  };

  // On the program's thread: watches main's saves from now on; the files
  // written are looked for below folders.
  SaveWitness(MDIForm1& main, std::vector<std::string> folders);
  // On the program's thread.
  ~SaveWitness();
  SaveWitness(const SaveWitness&) = delete;
  SaveWitness& operator=(const SaveWitness&) = delete;

  // On the tests' thread, around each action: after it, the project files
  // the action wrote, read back and held against the views; the
  // differences found (a file that cannot be read back is one too).
  void beforeAction();
  std::vector<Difference> afterAction();

  // Saves read back and compared, values compared, and saves that wrote the
  // last accepted value past a text that its check refuses on show.
  int savesReadBack() const { return savesReadBack_; }
  int valuesCompared() const { return valuesCompared_; }
  int pastRefused() const { return pastRefused_; }

  struct Watch;  // what lives on the program's thread

 private:
  std::unique_ptr<Watch> watch_;
  std::vector<std::string> folders_;
  std::map<std::string, std::tuple<long long, long long, unsigned long>> files_;
  bool scanned_ = false;
  int savesReadBack_ = 0, valuesCompared_ = 0, pastRefused_ = 0;
};

std::string describe(const SaveWitness::Difference& d);

}  // namespace kwx
