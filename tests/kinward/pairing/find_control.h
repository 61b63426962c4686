// A window's control by objectName, failing the test when it is missing.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

namespace pairingtest {

template <class T>
T* find(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

}  // namespace pairingtest
