// The demography settings dialog: the smoothing method the keeper prefers.
// The choice lasts while the dialog stays loaded; it is not saved, and the
// smoothing runs the same way whichever method is chosen.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QPushButton;
class QRadioButton;

namespace demography {

class frmDemogOptions : public QDialog {
  Q_OBJECT
 public:
  explicit frmDemogOptions(QWidget* parent = nullptr);

  // "averages" or "medians".
  QString smoothingMethod = "averages";

  std::array<QRadioButton*, 2> optSmooth{};
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace demography
