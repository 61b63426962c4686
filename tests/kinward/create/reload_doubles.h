// A recording host for the two data reloads.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "create/DemogReload.h"
#include "create/GeneticReload.h"
#include "doubles.h"
#include "shell/Project.h"

namespace doubles {

// Records each call that the two reloads make as one string in calls, and answers from the
// scripted fields: genesInit returns genesInitOk, demogReload returns demogOk and
// selectionListsEmpty returns listsEmpty.
struct RecordingReloadHost : creation::GeneticReloadHost, creation::DemogReloadHost {
  std::vector<std::string> calls;
  kw::Project* project = nullptr;
  bool genesInitOk = true;
  bool demogOk = true;
  bool listsEmpty = true;
  // Returned unchanged by chooseGeneticFile; it stays nullopt unless a test sets it.
  std::optional<std::string> chosen;        // the open box's answer
  std::string boxFolder;                    // where the box started
  // Copied when genesInit is called, so a test sees the project's geneticFile as it stood then; it
  // is left as it was when project is null.
  std::string genesInitSaw;                 // the project's genetic file when genesInit ran
  // Holds the callback from the latest showConversionWait, so a test can call it to act as the
  // wait window's Cancel; it is empty until then.
  std::function<void()> cancelWait;

  void switchView(const std::string& v) override { calls.push_back("switchView " + v); }
  void showGenesWindow() override { calls.push_back("showGenesWindow"); }
  void hideGenesWindow() override { calls.push_back("hideGenesWindow"); }
  void unloadGenesWindow() override { calls.push_back("unloadGenesWindow"); }
  void showSelection() override { calls.push_back("showSelection"); }
  void showCreateIndividual() override { calls.push_back("showCreateIndividual"); }
  bool selectionListsEmpty() override { return listsEmpty; }
  void readSelectionData(const std::string& name) override { calls.push_back("readSelectionData " + name); }
  void genesRerun() override { calls.push_back("genesRerun"); }
  bool genesInit(const std::string& file) override {
    calls.push_back("genesInit " + file);
    if (project) genesInitSaw = project->state.geneticFile;
    return genesInitOk;
  }
  std::optional<std::string> chooseGeneticFile(const std::string& folder) override {
    calls.push_back("chooseGeneticFile");
    boxFolder = folder;
    return chosen;
  }
  // Recorded as "busy" or "notBusy", which steps leaves out.
  void setBusy(bool busy) override { calls.push_back(busy ? "busy" : "notBusy"); }
  void showConversionWait(std::function<void()> onCancel) override {
    calls.push_back("showConversionWait");
    cancelWait = std::move(onCancel);
  }
  void endConversionWait() override { calls.push_back("endConversionWait"); }
  bool demogReload(const std::string& female, const std::string& male) override {
    calls.push_back("demogReload " + female + " " + male);
    return demogOk;
  }

  // The calls with every "busy" and "notBusy" entry removed by withoutBusy, in their recorded
  // order.
  std::vector<std::string> steps() const { return withoutBusy(calls); }
};

}  // namespace doubles
