// Test doubles for project creation: the seams' doubles, recorded messages
// with scripted answers and a host that records what the creation asks of
// the main program.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "create/CreationServices.h"
#include "seam_doubles.h"
#include "shell/Messages.h"
#include "shell/Project.h"

namespace doubles {

// The seams' doubles, shared with every area's tests.
using Started = kwtest::Started;
using RecordingStarter = kwtest::ScriptedStarter;
using ManualTimer = kwtest::ManualTimer;

struct FixedClock : kw::Clock {
  QDateTime at{QDate(2026, 3, 5), QTime(10, 15, 0)};
  QDateTime now() const override { return at; }
};

struct ScriptedMessages : kw::Messages {
  std::vector<std::string> shown;   // messages and questions, in order
  std::deque<Answer> answers;       // answers to the questions; Yes when none is left
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    if (answers.empty()) return Answer::Yes;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Recorded calls without the busy pointer's.
inline std::vector<std::string> withoutBusy(const std::vector<std::string>& calls) {
  std::vector<std::string> v;
  for (const std::string& c : calls)
    if (c != "busy" && c != "notBusy") v.push_back(c);
  return v;
}

struct RecordingHost : creation::CreationWindow, creation::CreationHost {
  std::vector<std::string> calls;
  std::string report;
  std::string filter = "demog filter ";
  bool initOk = true;
  kw::Project* project = nullptr;   // filled by initProject as the shell does
  std::string initName, initFolder, initComments;

  void hideCreationWindow() override { calls.push_back("hideCreationWindow"); }
  void showCreationWindowAgain() override { calls.push_back("showCreationWindowAgain"); }
  void unloadCreationWindow() override { calls.push_back("unloadCreationWindow"); }
  void unloadStartScreen() override { calls.push_back("unloadStartScreen"); }
  void closeProject() override { calls.push_back("closeProject"); }
  bool initProject(const std::string& name, const std::string& folder,
                   const std::string& comments) override {
    calls.push_back("initProject");
    initName = name;
    initFolder = folder;
    initComments = comments;
    if (project && initOk) {
      project->state.projectName = name;
      project->state.projectFolder = folder;
      project->state.comments = comments;
    }
    return initOk;
  }
  void setToolbarHeight() override { calls.push_back("setToolbarHeight"); }
  void showProjectCommands() override { calls.push_back("showProjectCommands"); }
  void showGuidedProjectCommands() override { calls.push_back("showGuidedProjectCommands"); }
  void showWait(const std::string& text) override { calls.push_back("showWait " + text); }
  void unloadWait() override { calls.push_back("unloadWait"); }
  void setBusy(bool busy) override { calls.push_back(busy ? "busy" : "notBusy"); }
  void hideViewerAndOverview() override { calls.push_back("hideViewerAndOverview"); }
  void fitReportViewer() override { calls.push_back("fitReportViewer"); }
  void showViewer() override { calls.push_back("showViewer"); }
  void appendToReport(const std::string& text) override {
    calls.push_back("appendToReport");
    report += text;
  }
  void demogInit(const std::string& female, const std::string& male) override {
    calls.push_back("demogInit " + female + " " + male);
  }
  void demogInit1a() override { calls.push_back("demogInit1a"); }
  std::string demogFilter() const override { return filter; }
  void genesInit(const std::string& file) override { calls.push_back("genesInit " + file); }
  void writeVx() override { calls.push_back("writeVx"); }
  void setKincalcFlags(const std::string& flags) override { calls.push_back("kincalcFlags " + flags); }

  // The calls without the busy pointer's, which every tick makes.
  std::vector<std::string> steps() const { return withoutBusy(calls); }
};

}  // namespace doubles
