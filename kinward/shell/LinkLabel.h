// The one control for every caption that acts when the keeper uses it: the
// links of the pairing, culling and demography pages, the overview panel's
// descriptors, the guided strip, the report viewer's picture buttons and the
// sort headings. It takes the focus by Tab and by a click, wears the same
// plain focus frame as the buttons, and answers a left click (released over
// it), Return, Enter and Space alike. A disabled one takes neither the focus
// nor a click nor a key.
//
// Its look is its creator's: a plain label, a picture or a heading keep
// theirs; showAsLink gives the blue, underlined look of a link.
#pragma once

#include <QLabel>
#include <QString>
#include <functional>

namespace kw {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(const QString& text = {}, QWidget* parent = nullptr);
  explicit LinkLabel(QWidget* parent) : LinkLabel(QString(), parent) {}

  // Blue and underlined, with the pointing hand.
  void showAsLink();

  // What a click, Return or Space does; called before clicked() is emitted.
  std::function<void()> onClick;

  // Does what a click does, when the control can be used.
  void activate();

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// A link made with the object name its form and the form's tests find it by.
LinkLabel* namedLink(const char* name, const QString& text, std::function<void()> click, QWidget* parent);

// The focus frame of every control: two pixels in the text colour, round r.
void drawFocusFrame(QPainter& painter, const QRect& r, const QPalette& palette);

}  // namespace kw
