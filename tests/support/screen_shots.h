// For the programs that save pictures of the windows for a look by eye:
// let the window system draw, then save the whole screen.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>

namespace kwtest {

inline void settleEvents() {
  for (int i = 0; i < 30; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(10);
  }
}

// Saves the whole screen as <file>.png once the events have settled.
inline void saveScreen(const QString& file) {
  settleEvents();
  QGuiApplication::primaryScreen()->grabWindow(0).save(file + ".png");
}

}  // namespace kwtest
