/*
 * Builds the plain-text header for a new project's report. A fixed block covers the project,
 * program version, moment of creation, comments, calculation date, source files and studbook
 * information, followed by filter lines that depend on the form.
 */
#include "create/ReportHeader.h"

#include "shell/Project.h"

namespace creation {

std::string reportHeader(const HeaderValues& v, HeaderForm form) {
  std::string h = "Project: " + v.projectName;
  h += "\nReport compiled under Kinward, version " + std::string(kw::kProgramVersion);
  h += "\n" + v.time + ", " + v.date + "\n";
  h += "\nComments: " + v.comments + "\n";
  h += "\nDate to be used for calculations: " + v.calcDate + "\n";
  h += "\nDemographic data from: " + v.maleDemogFile + " and " + v.femaleDemogFile + "\n";
  h += "\nGenetic data from: " + v.geneticFile + "\n";
  // No line feed follows, because each studbook line already ends in one.
  h += "\nStudbook information: \n" + v.studbookInfo;
  // Only the closing lines differ: Immediate adds demographic and genetic filters, Delayed adds
  // only the genetic one, and Guided gives the genetic text a different heading.
  switch (form) {
    case HeaderForm::Immediate:
      h += "\nDemographic filter conditions:\n" + v.demogFilter + "\n";
      h += "\nGenetic filter conditions: \n" + v.geneticFilter + "\n";
      break;
    case HeaderForm::Delayed:
      h += "\nGenetic filter conditions: \n" + v.geneticFilter + "\n";
      break;
    case HeaderForm::Guided:
      h += "\nAdditional genetic information: \n" + v.geneticFilter + "\n";
      break;
  }
  return h;
}

}  // namespace creation
