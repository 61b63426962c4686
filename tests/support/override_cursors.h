// The application's stack of override cursors, read without changing it,
// another part's cursor put up under a test, and the hourglass a host's
// setBusy leaves on that stack. Header only; its users link kw_shell.
#pragma once

#include <QApplication>
#include <QCursor>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "shell/BusyPointer.h"

namespace kwtest {

using CursorShapes = std::vector<Qt::CursorShape>;

// The shapes on the stack, top first.
inline CursorShapes overrideCursors() {
  std::vector<QCursor> stack;
  while (const QCursor* c = QApplication::overrideCursor()) {
    stack.push_back(*c);
    QApplication::restoreOverrideCursor();
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) QApplication::setOverrideCursor(*it);
  CursorShapes shapes;
  for (const QCursor& c : stack) shapes.push_back(c.shape());
  return shapes;
}

// Someone else's override cursor, up before the hourglass is asked for. The
// stack is emptied when it goes, whatever a failed test left there.
struct ForeignCursor {
  static constexpr Qt::CursorShape kShape = Qt::CrossCursor;
  ForeignCursor() { QApplication::setOverrideCursor(kShape); }
  ~ForeignCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  ForeignCursor(const ForeignCursor&) = delete;
  ForeignCursor& operator=(const ForeignCursor&) = delete;
};

inline const CursorShapes kForeignOnly{ForeignCursor::kShape};
inline const CursorShapes kHourglassOverForeign{Qt::WaitCursor, ForeignCursor::kShape};

// A host as its callers reach it: its setBusy, and its end.
struct BusyHost {
  std::function<void(bool)> setBusy;
  std::function<void()> destroy;
};

// A host made by `make`, asked as its callers ask it: let go before it was
// busy, asked twice, let go twice, asked again and destroyed while busy.
// Alone and beside another part that holds the hourglass, the stack at each
// step is another part's cursor with one hourglass over it exactly while
// someone holds it.
inline void expectOneHourglass(const std::function<BusyHost()>& make) {
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside another holder" : "alone");
    ForeignCursor foreign;
    std::optional<kw::BusyPointer> other;
    if (beside) other.emplace(true);
    const CursorShapes idle = beside ? kHourglassOverForeign : kForeignOnly;
    BusyHost host = make();
    const struct {
      const char* step;
      bool busy;
      CursorShapes after;
    } steps[] = {
        {"let go before it was asked", false, idle},
        {"asked", true, kHourglassOverForeign},
        {"asked again", true, kHourglassOverForeign},
        {"let go", false, idle},
        {"let go again", false, idle},
        {"asked once more", true, kHourglassOverForeign},
    };
    for (const auto& s : steps) {
      host.setBusy(s.busy);
      EXPECT_EQ(overrideCursors(), s.after) << s.step;
    }
    host.destroy();
    EXPECT_EQ(overrideCursors(), idle) << "destroyed while busy";
    other.reset();
    EXPECT_EQ(overrideCursors(), kForeignOnly) << "the other holder let go";
  }
}

}  // namespace kwtest
