// Hover help: the main window's help line shows a one-line explanation of the
// control under the mouse. A control with a text writes it when the mouse
// moves over it; a background puts the default text back; a control marked
// silent leaves the line as it is.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

class HoverHelp : public QObject {
  Q_OBJECT
 public:
  static inline const QString kDefault =
      QStringLiteral("Move the mouse around and help or instructions will appear here!");

  // The label that shows the help (the main window's lblHelp).
  static void setLine(QLabel* line);
  static QLabel* line();
  // Writes text into the help line, when there is one.
  static void show(const QString& text);

  // The widget writes text when the mouse moves over it.
  static void attach(QWidget* w, const QString& text);
  // The same, text followed by the hints (each with its leading blanks), in
  // order, as far as they fit in the line as wide as it is then: a hint
  // names keys that help, but text is the control's own and is never cut
  // off for one.
  static void attach(QWidget* w, const QString& text, const QStringList& hints);
  // The widget is a background: moving over it restores the default text.
  static void attachBackground(QWidget* w);
  // The widget has no hover help: moving over it changes nothing, also when
  // its background has help of its own.
  static void silence(QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static HoverHelp& instance();
  static inline QPointer<QLabel> line_;
};
