// The overview panel: thirteen key results of the open project, each a
// descriptor and a value. The workspaces write the values; the project file
// keeps each value's caption and colour. A descriptor, clicked or used by
// key, leads to where its value is worked out. Once a project is open the
// panel stands in the report view beside the report viewer.
#pragma once

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/Project.h"

// A value label: its caption and its colour (0x00BBGGRR) are the panel's
// state. Writing either goes through here, so that the project's copy and
// the effective-size estimate follow every change.
class PvwValueLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  void setText(const QString& text);
  void setColour(std::int32_t bgr);
  std::int32_t colour() const { return colour_; }

 signals:
  void changed();
  // The caption alone changed.
  void captionChanged();

 private:
  std::int32_t colour_ = kw::kBlack;
};

class frmPVW : public QWidget {
  Q_OBJECT
 public:
  // What the panel asks of its creator: for the effective-size estimate
  // that follows the population size, whether genetics is done and the
  // genetic summary's Ne/N line; and where a clicked descriptor leads. Left
  // empty, the estimate is not made and a click does nothing.
  struct Host {
    std::function<bool()> genesDone;
    std::function<std::string()> neRatioLine;
    std::function<void(const std::string& descriptor)> descriptorClicked;
  };

  // The panel mirrors its values into `labels` (the open project's copy,
  // which the project file saves) and takes its starting values from there.
  explicit frmPVW(kw::OverviewLabels* labels = nullptr, Host host = {}, QWidget* parent = nullptr);

  PvwValueLabel* valueLabel(kw::OverviewLabel which) const;
  // Takes the captions and colours from the project's copy (after opening).
  void loadValues();

  QLabel* lblBar;
  QLabel* Label25;
  QLabel* Label1;
  QLabel *lblNLabel, *lblLamHistLabel, *lblGenTimeLabel, *lblAgeDistLabel, *lblGDLabel,
      *lblInbreedingLabel, *lblImportanceLabel, *lblNeLabel, *lblMKLabel, *lblLamDesiredLabel,
      *lblPopObjLabel, *lblBirthsNeededLabel, *lblRecommendLabel;
  PvwValueLabel *lblN, *lblLamHist, *lblGenTime, *lblAgeDist, *lblGD, *lblInbreeding,
      *lblImportance, *lblNe, *lblMK, *lblLamDesired, *lblPopObj, *lblBirthsNeeded, *lblRecommend;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void nChanged();
  void store(kw::OverviewLabel which);
  kw::OverviewLabels* labels_;
  Host host_;
  bool loading_ = false;
};
