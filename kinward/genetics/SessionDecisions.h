// The bookkeeping of decisions applied to the library session by identifier:
// removals (cullById), matings with hypothetical offspring (addTypedMating)
// and pairings without (addTypedPairing), recorded in the workspace's lists
// and counts as the replay of a saved project needs them. The pairing
// screens build their lists on top of this; until they are there it is the
// workspace's PairingScreens, with no lists to fill.
#pragma once

#include <string>
#include <vector>

#include "genetics/AnalysisRun.h"

namespace genetics {

// The population figures of the last applied decision, as the library wrote them.
struct DecisionFigures {
  std::string GD, GV, FGE, meanF, N, known;
  bool operator==(const DecisionFigures&) const = default;
};

inline constexpr const char* kStrangeErrorMessage = "There is a strange error!!";

class SessionDecisions : public PairingScreens {
 public:
  SessionDecisions(GenesModel& model, GenesWindowState& window, KinlibSession& session, GenesRunHost& host)
      : model_(model), window_(window), session_(session), host_(host) {}

  void fillMateLists() override {}
  void fillCullList() override {}
  void refillCulling() override {}
  void refillPairings() override {}
  void cullById(const std::string& id) override;
  void addTypedMating(const std::string& sire, const std::string& dam, int16_t litter) override;
  void addTypedPairing(const std::string& sire, const std::string& dam) override;
  int culledCount() const override { return static_cast<int>(codes_.size()); }
  std::vector<int> cullSexAgeCodes() const override { return codes_; }
  void clearDecisionLists() override;

  const DecisionFigures& figures() const { return figures_; }

 private:
  int indexOfID(const std::string& id) const;
  GenesModel& model_;
  GenesWindowState& window_;
  KinlibSession& session_;
  GenesRunHost& host_;
  std::vector<int> codes_;
  DecisionFigures figures_;
};

// The values of a "Results: " answer, split at ";" and trimmed.
std::vector<std::string> answerValues(const std::string& answer);

}  // namespace genetics
