// The program's own genetic management library session: libkinlib.so loaded
// by name from the program folder with QLibrary. The engine's start and the
// poll timer are the shell's seams (shell/QtSeams.h).
#pragma once

#include <QLibrary>
#include <functional>
#include <memory>

#include "genetics/AnalysisRun.h"

namespace genetics {

// libkinlib.so in the program folder, loaded on the first call. A library or
// an export that cannot be found is an "Error: ..." answer naming it; while
// no session is open, close() does not call into the library.
class QtKinlibSession : public KinlibSession {
 public:
  explicit QtKinlibSession(std::string programFolder);
  ~QtKinlibSession() override;

  std::string openwg2(const std::string& name, const std::string& options) override;
  void close() override;
  std::string vbtake1(const std::string& id) override;
  std::string vbaddn(const std::string& sire, const std::string& dam) override;
  std::string vbadd0(const std::string& sire, const std::string& dam) override;
  std::string tryn(const std::string& sire, const std::string& dam) override;
  std::string vbcull1(const std::string& id) override;
  std::string vboffspring() override;
  std::string Varnel() override;
  std::string moveSession(const std::string& name) override;
  double vbgetmeankin(const std::string& id) override;
  double vbgetkinvalue(const std::string& id) override;
  double vbgetuniq1(const std::string& id) override;
  double vbgetprloss(const std::string& id) override;
  int redrop() override;

  // The library's own messages go here, each with the caption the library
  // gives its box ("KINLIB ERROR").
  using MessageHandler = std::function<void(const std::string& text, const std::string& caption)>;
  void setMessageHandler(MessageHandler handler) { onMessage_ = std::move(handler); }
  bool isOpen() const { return open_; }
  long alertCount() const override { return alerts_; }

 private:
  struct Text {
    const char* text;
    int32_t length;
  };
  using TextFn1 = Text (*)(const char*);
  using TextFn2 = Text (*)(const char*, const char*);
  using CloseFn = int16_t (*)();
  using RedropFn = int16_t (*)();
  using ValueFn = double (*)(const char*);
  using TextFn0 = Text (*)();
  double value(const char* name, ValueFn& cached, const std::string& id);

  bool load(std::string* error);
  std::string call1(const char* name, const std::string& a);
  std::string call2(const char* name, const std::string& a, const std::string& b);
  static void messageTrampoline(const char* text, const char* caption, void* context);

  std::string programFolder_;
  QLibrary library_;
  bool open_ = false;
  MessageHandler onMessage_;
  long alerts_ = 0;
  // The refresh asks four values per animal: the exports are looked up once.
  ValueFn meankin_ = nullptr, kinvalue_ = nullptr, uniq1_ = nullptr, prloss_ = nullptr;
};

}  // namespace genetics
