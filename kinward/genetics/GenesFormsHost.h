// What the genetics windows need of the program around them, passed in by
// the code that builds them (the main window's in the program, a recording
// stand-in in tests): the user's messages, the report, the other windows of
// the workspace by name, the help line and guided mode.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

#include "shell/Messages.h"

class QWidget;

namespace reports {
class GridSource;
}

namespace genetics {

class GenesFormsHost {
 public:
  virtual ~GenesFormsHost() = default;
  virtual kw::Messages& messages() = 0;
  // Appends to the report: a text (with a font size above 0, in that size),
  // a grid (cells followed by a tab, rows by a line feed) or a graph.
  virtual void sendText(const QString& text, int16_t fontSize) = 0;
  virtual void sendGrid(const reports::GridSource& grid) = 0;
  virtual void sendGraph(const QImage& graph) = 0;
  // The workspace's windows by name: frmGenes, frmSelection, frmCreateIndividual, frmKinFinder.
  virtual void showWindow(const std::string& name) = 0;
  virtual void hideWindow(const std::string& name) = 0;
  // The selection screen's tables changed outside its window.
  virtual void selectionChanged() = 0;
  virtual bool wizardMode() const = 0;
  virtual bool noGenes() const = 0;
  virtual bool genesDone() const = 0;
  // The hourglass.
  virtual void setBusy(bool busy) = 0;
  // A page another part of the program puts on a result panel of a new
  // genetics window (the pairing and removal screens on panels 5 and 6),
  // made as a child of `parent`. Null: the panel keeps its own plain lists.
  virtual QWidget* panelPage(int /*panel*/, QWidget* /*parent*/) { return nullptr; }
};

}  // namespace genetics
