// Test doubles for the shell's model: recorded messages and host calls, and
// workspaces whose blocks are a few lines that they echo back. Each fake
// block notes where the shared stream stood when it started and ended, so
// tests can check that the frame hands over and takes back the position.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/Messages.h"
#include "shell/ProjectSession.h"
#include "shell/ShellHost.h"
#include "shell/Workspaces.h"

namespace fakes {

// The CR LF lines of a file's bytes.
inline std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < bytes.size()) {
    std::size_t e = bytes.find("\r\n", p);
    out.push_back(bytes.substr(p, e - p));
    p = e + 2;
  }
  return out;
}


struct RecordingMessages : kw::Messages {
  std::vector<std::string> shown;
  std::deque<Answer> answers;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    Answer a = answers.empty() ? Answer::Cancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

struct RecordingHost : kw::ShellHost {
  std::vector<std::string> calls;
  std::string caption;
  bool glossaryOk = true;
  void enterProgramFolder() override { calls.push_back("enterProgramFolder"); }
  bool openGlossary() override {
    calls.push_back("openGlossary");
    return glossaryOk;
  }
  void setCaption(const std::string& c) override {
    caption = c;
    calls.push_back("setCaption");
  }
  void resumeGuidedMode(int step) override { calls.push_back("resumeGuidedMode " + std::to_string(step)); }
  void switchView(const std::string& view) override { calls.push_back("switchView " + view); }
  void unloadWindows() override { calls.push_back("unloadWindows"); }
  void offerSaveProjectAs() override { calls.push_back("offerSaveProjectAs"); }
};

// Where a block reader found and left the stream.
struct Span {
  int startLine = 0, endLine = 0;
  bool startedAtLineStart = false, endedAtLineStart = false;
};

// A block of `count` whole lines, read into a staging copy and committed.
struct EchoBlock {
  explicit EchoBlock(int lines) : count(lines) {}
  int count;
  std::vector<std::string> current, staged;
  Span span;
  int failAfter = -1;   // throw after reading this many lines (-1: never)
  bool otherError = false;  // that failure is not the stream's (a size too large to hold)

  void write(kw::ProjectFileWriter& w) const {
    for (const auto& l : current) w.line(l);
  }
  void read(kw::ProjectFileReader& r) {
    span.startLine = r.lineNumber();
    span.startedAtLineStart = r.atLineStart();
    staged.clear();
    for (int i = 0; i < count; ++i) {
      if (i == failAfter && otherError) throw std::length_error("fake size too large");
      if (i == failAfter) r.fail("fake block damaged");
      staged.push_back(r.readLine());
    }
    span.endLine = r.lineNumber();
    span.endedAtLineStart = r.atLineStart();
  }
};

struct LifeLog {
  int begins = 0, commits = 0, discards = 0, closes = 0;
};

struct FakeDemography : kw::DemographyWorkspace {
  EchoBlock init{3}, demog{2};
  LifeLog log;
  int clearEdits = 0;
  void DemogSaveInit(kw::ProjectFileWriter& w, const kw::Project&) override { init.write(w); }
  void DemogReadFromSaveInit(kw::ProjectFileReader& r, kw::Project&) override { init.read(r); }
  void DemogSave(kw::ProjectFileWriter& w, const kw::Project&) override { demog.write(w); }
  void DemogReadFromSave(kw::ProjectFileReader& r, kw::Project&) override { demog.read(r); }
  void clearEditFlags() override { ++clearEdits; }
  void beginRead() override { ++log.begins; }
  void commitRead(const kw::Project&) override {
    ++log.commits;
    init.current = init.staged;
    demog.current = demog.staged;
  }
  void discardRead() override { ++log.discards; }
  void close() override { ++log.closes; }
};

// The genetics block starts with the item that becomes genesReload.
struct FakeGenetics : kw::GeneticsWorkspace {
  EchoBlock block{2};
  LifeLog log;
  int sessionsClosed = 0, reloads = 0;
  void genesSave(kw::ProjectFileWriter& w, const kw::Project&) override {
    w.item(true);
    block.write(w);
  }
  void genesReadFromSave(kw::ProjectFileReader& r, kw::Project& staged) override {
    int start = r.lineNumber();
    staged.flags.genesReload = r.readBoolField();
    block.read(r);
    block.span.startLine = start;
  }
  void closeSession() override { ++sessionsClosed; }
  void reloadResults(const kw::Project&) override { ++reloads; }
  void beginRead() override { ++log.begins; }
  void commitRead(const kw::Project&) override {
    ++log.commits;
    block.current = block.staged;
  }
  void discardRead() override { ++log.discards; }
  void close() override { ++log.closes; }
};

struct FakeGoals : kw::GoalsWorkspace {
  EchoBlock block{2};
  LifeLog log;
  void capSave(kw::ProjectFileWriter& w, const kw::Project&) override { block.write(w); }
  void capRead(kw::ProjectFileReader& r, kw::Project&) override { block.read(r); }
  int blockLineCount() override { return block.count; }
  void beginRead() override { ++log.begins; }
  void commitRead(const kw::Project&) override {
    ++log.commits;
    block.current = block.staged;
  }
  void discardRead() override { ++log.discards; }
  void close() override { ++log.closes; }
};

struct FakeReport : kw::ReportWorkspace {
  std::vector<std::string> saved, loaded;
  bool saveOk = true;
  kw::Result save(const std::string& path) override {
    saved.push_back(path);
    return saveOk ? kw::Result::success() : kw::Result::failure("disk full");
  }
  std::string loadError;  // not empty: the load fails with this text
  kw::Result load(const std::string& path) override {
    loaded.push_back(path);
    return loadError.empty() ? kw::Result::success() : kw::Result::failure(loadError);
  }
};

// A session with every fake workspace above registered.
struct SessionRig {
  RecordingMessages messages;
  RecordingHost host;
  FakeDemography demography;
  FakeGenetics genetics;
  FakeGoals goals;
  FakeReport report;
  kw::ProjectSession session{messages, host};
  SessionRig() {
    auto& w = session.workspaces();
    w.demography = &demography;
    w.genetics = &genetics;
    w.goals = &goals;
    w.report = &report;
  }
};

}  // namespace fakes
