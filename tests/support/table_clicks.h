// Rows of the program's lists read and clicked as the keeper does it.
// Header only, with gtest assertions: call clickRow under ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <string>

namespace kwtest {

inline std::string cell(QTableWidget* t, int r, int c) {
  return t->item(r, c) ? t->item(r, c)->text().toStdString() : std::string();
}

inline int rowOf(QTableWidget* t, const std::string& id) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (cell(t, r, 0) == id) return r;
  return -1;
}

// A click on the row as the keeper makes it: scrolled into view, on its
// first cell.
inline void clickRow(QTableWidget* t, int row) {
  ASSERT_GE(row, 0);
  ASSERT_LT(row, t->rowCount());
  t->scrollToItem(t->item(row, 0));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, 0)).center());
  ASSERT_EQ(t->currentRow(), row) << t->objectName().toStdString();
}

inline void clickRow(QListWidget* l, int row) {
  ASSERT_GE(row, 0);
  ASSERT_LT(row, l->count());
  l->scrollToItem(l->item(row));
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  ASSERT_EQ(l->currentRow(), row) << l->objectName().toStdString();
}

}  // namespace kwtest
