// Puts the pairing and removal screens into the main window: the model over
// the genetics workspace's records and library session, which books the
// workspace's decisions, with the main window's messages and its overview
// panel.
#pragma once

class MDIForm1;

namespace genetics {
class DemographyLink;
class GenesWorkspace;
}  // namespace genetics

namespace pairing {

class PairingModel;

// The model lives as long as the main window.
PairingModel& installPairing(MDIForm1& main, genetics::GenesWorkspace& genes,
                             genetics::DemographyLink& demog);

}  // namespace pairing
