#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "shell/MDIForm1.h"

TEST(MainWindow, OpensCaptionedKinwardWithItsMdiArea) {
  MDIForm1 w;
  w.show();
  QWidget* found = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "MDIForm1") found = top;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->windowTitle(), "Kinward");
  EXPECT_TRUE(found->isVisible());
  EXPECT_NE(found->findChild<QMdiArea*>("mdiArea"), nullptr);
}
