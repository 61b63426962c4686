// A new project from the loris studbook table, as a keeper makes it in the
// New Project window. Header only: the tests that include it link the
// creation workspace.
#pragma once

#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "create/frmCreateNewProject.h"
#include "testsupport.h"

namespace kwtest {

// Copies the loris table's three files into <root>/loris and makes
// <root>/Projects; returns the data folder.
inline std::string copyLorisTable(const std::string& root) {
  namespace fs = std::filesystem;
  const std::string data = root + "/loris";
  fs::create_directories(data);
  fs::create_directories(root + "/Projects");
  for (const char* f : {"exchange.dbf", "mloris.prn", "floris.prn"})
    fs::copy_file(sharedData(std::string("loris/") + f), data + "/" + f);
  return data;
}

// Names the project "loris" in <root>/Projects/loris, fills in the tables
// from data, clicks Create, and waits up to timeoutMs for the window to
// close; false when it is still open.
inline bool createLorisProject(frmCreateNewProject* form, const std::string& root, const std::string& data,
                               int timeoutMs) {
  auto q = [](const std::string& s) { return QString::fromStdString(s); };
  QPointer<frmCreateNewProject> alive = form;
  QTest::keyClicks(form->txtProjectName, "loris");
  form->txtDirectory->setText(q(root + "/Projects/loris"));
  form->txtMale->setText(q(data + "/mloris.prn"));
  form->txtFemale->setText(q(data + "/floris.prn"));
  form->txtFName->setText(q(data + "/exchange.dbf"));
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);
  return QTest::qWaitFor([&] { return alive.isNull(); }, timeoutMs);
}

}  // namespace kwtest
