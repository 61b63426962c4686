// Both pages of the pairing screens over one model, on show at the sizes
// the tests look at them in.
#pragma once

#include "pairing/PairingModel.h"
#include "pairing/PairingPages.h"

namespace pairingtest {

struct ShownPages {
  pairing::PairingPage mates;
  pairing::CullPage culls;

  explicit ShownPages(pairing::PairingModel& model) : mates(model), culls(model) {
    mates.resize(900, 600);
    culls.resize(1100, 600);
    mates.show();
    culls.show();
  }

  // Shows the model now and again whenever the host hears it changed, as
  // the genetics window does.
  template <class Host>
  void followChanges(Host& host) {
    host.onChanged = [this] { showModel(); };
    showModel();
  }

  void showModel() {
    mates.showModel();
    culls.showModel();
  }
};

}  // namespace pairingtest
