// The clock as the model reads it (plain C++ areas that need no date leave
// it out): the system clock in the program, a fixed one in tests.
#pragma once

#include <QDateTime>

namespace kw {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
};

}  // namespace kw
