#include "update/frmUpdate.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "shell/BusyPointer.h"
#include "shell/LinkLabel.h"

namespace {
constexpr int px(int twips) { return twips / 15; }
}  // namespace

frmUpdate::frmUpdate(update::Settings settings, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)) {
  setObjectName("frmUpdate");
  setWindowTitle("Kinward - Updates");
  setFixedSize(px(6000), px(3000));

  Label1 = new QLabel(
      "You can check for updates to Kinward at any time by going to the Kinward web site:", this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setGeometry(px(360), px(240), px(5280), px(480));

  const QString site = settings_.siteText();
  lblLink = kw::namedLink("lblLink", site, [this] { download(); }, this);
  lblLink->setTextFormat(Qt::PlainText);
  // As wide as the address, so that its focus frame goes round it alone.
  const int linkWidth = std::min(px(5280), lblLink->fontMetrics().horizontalAdvance(site) + 6);
  lblLink->setGeometry(px(360), px(780), linkWidth, px(300));
  // Without a site there is nothing to click, and no stop for the keyboard.
  lblLink->setVisible(!site.isEmpty());

  lblUpdate = new QLabel("Your version of Kinward is up to date.", this);
  lblUpdate->setObjectName("lblUpdate");
  lblUpdate->setWordWrap(true);
  lblUpdate->setGeometry(px(360), px(1260), px(5280), px(720));

  auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(px(left), px(2280), px(1500), px(420));
    b->setAutoDefault(false);
    return b;
  };
  SSUpdate = button("SSUpdate", "Update Now", 480);
  SSClose = button("SSClose", "Update Later", 2250);
  SSCloseNoUpdate = button("SSCloseNoUpdate", "Close", 4020);
  SSCancel = button("SSCancel", "Cancel", 4020);
  SSUpdate->hide();
  SSClose->hide();
  SSCancel->hide();
  connect(SSUpdate, &QPushButton::clicked, this, [this] { download(); });
  connect(SSClose, &QPushButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });
  connect(SSCloseNoUpdate, &QPushButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });
  connect(SSCancel, &QPushButton::clicked, this, [this] { reject(); });

  Inet1 = new update::Transfer(this);
  Inet1->setObjectName("Inet1");
}

void frmUpdate::setNewVersion(float v) {
  newVersion = v;
  QPalette pal = lblUpdate->palette();
  if (v > 0) {
    pal.setColor(QPalette::WindowText, Qt::red);
    lblUpdate->setText("A newer version of Kinward is available online!");
    SSUpdate->show();
    SSClose->show();
  } else if (v < 0) {
    lblUpdate->setText("Could not connect to server to check for updates at this time.");
  } else {
    lblUpdate->setText("Your version of Kinward is up to date.");
  }
  lblUpdate->setPalette(pal);
}

void frmUpdate::reject() {
  // Cancel, Escape and the window's close box all stop a download first.
  Inet1->cancel();
  QDialog::reject();
}

void frmUpdate::download() {
  // The web address stays clickable during a download; one download at a time.
  if (downloading_) return;
  downloading_ = true;
  bool saved = false;
  {
    // The hourglass for as long as the download runs, whatever way it ends.
    kw::BusyPointer busy(true);
    Inet1->cancel();
    SSClose->hide();
    SSCloseNoUpdate->hide();
    SSUpdate->hide();
    SSCancel->show();
    lblUpdate->setText("Downloading kinwardinstall.zip (about 8 MB) ...");
    // Only a whole answer replaces the archive; anything less keeps the old one.
    saved = update::downloadArchive(*Inet1, settings_, nullptr, nullptr);
  }
  lblUpdate->setText(saved ? "The new installation is in the file install/kinwardinstall.zip "
                             "within the kinward program folder."
                           : "Download failed. Please try again later.");
  SSCancel->hide();
  SSCloseNoUpdate->show();
  downloading_ = false;
}
