// What the genetics workspace reaches of the demography workspace: the age
// tables it rebuilds and changes, the recomputation after such a change, and
// the reproductive values by age class. The demography workspace implements
// this; NoDemography, for the genetics workspace run without it (tests and
// benchmarks), keeps the tables itself and has no reproductive values.
#pragma once

#include <array>
#include <vector>

namespace genetics {

struct AgeStructure {
  static constexpr int kMaxAgeClass = 200;
  using Table = std::array<float, kMaxAgeClass + 1>;

  // Living animals per age class (an animal of unknown sex counts 0.5 in each).
  Table AxMale{};
  Table AxFemale{};
  // The change made to the two tables since they were read from the demographic data.
  Table AxMaleChange{};
  Table AxFemaleChange{};
  // Selected living animals without a birth date.
  float unknownAgeMales = 0;
  float unknownAgeFemales = 0;

  static bool validAgeClass(long long age) { return age >= 0 && age <= kMaxAgeClass; }
};

class DemographyLink {
 public:
  virtual ~DemographyLink() = default;
  virtual AgeStructure& ageStructure() = 0;
  // Recomputes what depends on the age distribution; called after every change.
  virtual void ageDistChanged() = 0;
  // Reproductive values by age class from 0 upward; empty when no life tables exist.
  virtual std::vector<float> VxMale() const = 0;
  virtual std::vector<float> VxFemale() const = 0;
};

class NoDemography : public DemographyLink {
 public:
  AgeStructure& ageStructure() override { return ages_; }
  void ageDistChanged() override {}
  std::vector<float> VxMale() const override { return {}; }
  std::vector<float> VxFemale() const override { return {}; }

 private:
  AgeStructure ages_;
};

}  // namespace genetics
