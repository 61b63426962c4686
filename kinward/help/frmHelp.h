// The help window: the program's help document beside an index of its
// topics, with a search box. The index is not stored: it is built when the
// window loads, from the document's headings, which are its only 12-point
// text (a heading ends at the next 10-point character).
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "shell/Messages.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextDocument;
class QTextEdit;

struct HelpTopic {
  QString heading;
  int position = 0;  // the heading's first character in the document
};

// The topics of a document in document order.
std::vector<HelpTopic> helpTopics(const QTextDocument& doc);

class frmHelp : public QWidget {
  Q_OBJECT
 public:
  // Loads the document at path and builds the index. A missing or unreadable
  // document shows "There was an error opening the help file." and gives
  // null, so that the next request to show the window tries again.
  static frmHelp* load(const QString& path, kw::Messages& messages, QWidget* parent = nullptr);

  // Searches for Text1's text after the last match; wraps to the top after
  // a search that found nothing.
  void find();
  // Puts the caret on the heading of the index's row.
  void jumpToTopic(int row);

  int lastFound() const { return lastFound_; }
  int indexHeight() const { return indexHeight_; }

  QFrame* Shape1;
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* ssFind;
  QPushButton* ssClose;
  QTableWidget* VSIndex;
  QTextEdit* rtfHelp;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  frmHelp(kw::Messages& messages, QWidget* parent);
  bool loadDocument(const QString& path);

  kw::Messages& messages_;
  int lastFound_ = -1;
  bool loadingIndex_ = false;
  int indexHeight_ = 0;
  int indexWidth_ = 2172 / 15;
  bool placed_ = false;
};
