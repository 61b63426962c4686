// The program's hourglass. Every part that makes the keeper wait holds it
// through one of these, for a scope or from a host's setBusy(true) to its
// setBusy(false): the first holder puts the hourglass up, the last one to
// let go puts the arrow back, so nested and repeated asks never stack a
// second hourglass, and a holder takes off nothing it did not put up.
#pragma once

namespace kw {

class BusyPointer {
 public:
  // Not held: a host's member, switched by set().
  BusyPointer() = default;
  // Held at once when busy: the hourglass for a scope.
  explicit BusyPointer(bool busy) { set(busy); }
  ~BusyPointer() { set(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

  // Holds or lets go; asking twice for the same is asking once.
  void set(bool busy);
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace kw
