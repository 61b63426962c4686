// The report viewer: the child window of the main window that holds the
// report document, with its title strip and the two buttons that switch it
// between its normal place and the whole client area.
#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>

#include "shell/LinkLabel.h"

class MDIForm1;
class QTextEdit;

class frmViewer : public QWidget {
  Q_OBJECT
 public:
  // main: the main window whose client area the viewer fills and whose
  // layout it asks for; may be null (the buttons then only move themselves).
  explicit frmViewer(MDIForm1* main = nullptr, QWidget* parent = nullptr);

  QLabel* lblBar;
  QTextEdit* rtfReport;
  kw::LinkLabel* imgFullScreenBttn;
  kw::LinkLabel* imgSmallerBttn;

  // The document a freshly loaded viewer holds, before any project.
  static void fillStartDocument(QTextEdit* report);

  // The window's frame in the client area: its sub-window when it has one.
  QWidget* frame();

  void fullScreenClick();
  void smallerClick();
  // The report box's top in the normal layout: just below the title strip.
  static int reportTop();

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeButtons();
  void coverSmaller(bool covered);
  void fitBoxToMargins();
  MDIForm1* main_;
  // The report box's right and bottom margins while the full-screen button's
  // layout holds; none in the normal layout.
  std::optional<QSize> fullMargins_;
};
