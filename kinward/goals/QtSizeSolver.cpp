/*
 * Each solver call is resolved by export name from libsizelib.so in the program folder, loaded on
 * first use; a wrapper whose export cannot be resolved does nothing or returns its fallback
 * answer.
 */
#include "goals/QtSizeSolver.h"

#include "textio.h"

namespace goals {

void* QtSizeSolver::resolve(const char* name) {
  if (!library_.isLoaded()) {
    const std::string path = textio::joinPath(programFolder_, "libsizelib.so");
    library_.setFileName(QString::fromStdString(path));
    // A failed load leaves the library unloaded, so the next call tries again and rewrites
    // failure_.
    if (!library_.load()) {
      failure_ = "The population-size library " + path + " cannot be loaded: " +
                 library_.errorString().toStdString();
      return nullptr;
    }
  }
  void* p = reinterpret_cast<void*>(library_.resolve(name));
  if (!p) failure_ = std::string("The population-size library has no export ") + name + ".";
  return p;
}

void QtSizeSolver::set(Value value, double x) {
  if (auto fn = reinterpret_cast<void (*)(double)>(resolve(setterName(value)))) fn(x);
}

double QtSizeSolver::capsolver(char code) {
  if (auto fn = reinterpret_cast<double (*)(char)>(resolve("capsolver"))) return fn(code);
  // Without the export, -99 comes back in place of a solver answer.
  return -99;
}

std::string QtSizeSolver::capsolverMulti(char code) {
  if (auto fn = reinterpret_cast<const char* (*)(char)>(resolve("capsolverMulti"))) {
    const char* t = fn(code);
    // A null text from the library becomes an empty string.
    return t ? t : "";
  }
  return "";
}

void QtSizeSolver::setcombo(int axis, char code, const std::array<double, 5>& values) {
  // Axis 1 goes to setcombo1 and every other axis to setcombo2; the five values pass as a pointer
  // to the array's data.
  if (auto fn = reinterpret_cast<void (*)(char, const double*)>(resolve(axis == 1 ? "setcombo1" : "setcombo2")))
    fn(code, values.data());
}

std::string QtSizeSolver::text(const char* name) {
  if (auto fn = reinterpret_cast<const char* (*)()>(resolve(name))) {
    const char* t = fn();
    return t ? t : "";
  }
  return "";
}

std::string QtSizeSolver::capacityNExact() { return text("getcapacity_n_exact"); }
std::string QtSizeSolver::capacityGDExact() { return text("getcapacity_GD_exact"); }

}  // namespace goals
