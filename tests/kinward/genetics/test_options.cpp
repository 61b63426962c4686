#include <gtest/gtest.h>

#include "genetics/GenesOptions.h"

using namespace genetics;

namespace {

OptionControls controls(bool founders, bool unk, bool nonSel, bool dead, bool relat, bool kin,
                        bool genedrop, const char* iterations, const char* litter) {
  OptionControls c;
  c.chkFounders = founders;
  c.chkUNKWILD = unk;
  c.chkNonSel = nonSel;
  c.chkPairDead = dead;
  c.chkInputRelat = relat;
  c.chkInputKin = kin;
  c.chkGenedrop = genedrop;
  c.txtGenedrop = iterations;
  c.txtLitter = litter;
  return c;
}

}  // namespace

struct ComposeCase {
  OptionControls c;
  const char* kincalc;
  const char* kinlib;
  int litter;
};

TEST(GenesOptions, LettersFromControls) {
  const ComposeCase cases[] = {
      {controls(false, false, false, false, false, false, false, "", "1"), "X", "", 1},
      {controls(true, false, true, false, false, false, true, "5000", "2"), "Fi=5000", "Fl=2i=5000", 2},
      {controls(true, true, false, true, true, true, false, "", "1"), "FUXDRK", "FUDRK", 1},
      // Gene drop cleared: its text is not looked at.
      {controls(false, false, true, false, false, false, false, "abc", "1"), "", "", 1},
      // The whole part of the iterations is taken.
      {controls(false, true, true, false, false, false, true, "250.7", " 3 "), "Ui=250", "Ul=3i=250", 3},
      {controls(false, false, false, false, false, true, true, "30000", "1"), "XKi=30000", "Ki=30000", 1},
  };
  for (const auto& c : cases) {
    std::string msg;
    auto f = composeFlags(c.c, &msg);
    ASSERT_TRUE(f) << msg << " " << c.kincalc;
    EXPECT_EQ(f->kincalcFlags, c.kincalc);
    EXPECT_EQ(f->kinlibFlags, c.kinlib);
    EXPECT_EQ(f->litterSize, c.litter);
    // Whatever is composed is accepted when read back from a project.
    EXPECT_TRUE(validKincalcFlags(f->kincalcFlags)) << f->kincalcFlags;
    EXPECT_TRUE(validKinlibFlags(f->kinlibFlags)) << f->kinlibFlags;
  }
}

TEST(GenesOptions, RefusedTextsChangeNothing) {
  struct {
    const char* iterations;
    const char* litter;
    const char* message;
  } cases[] = {
      {"abc", "1", kGenedropMessage}, {"", "1", kGenedropMessage},   {"0", "1", kGenedropMessage},
      {"30001", "1", kGenedropMessage}, {"nan", "1", kGenedropMessage}, {"inf", "1", kGenedropMessage},
      // A litter is a positive whole number: the library and the pairing
      // screens must count the same offspring.
      {"100", "2.5", kLitterMessage}, {"100", "", kLitterMessage}, {"100", "0", kLitterMessage},
      {"100", "-2", kLitterMessage},  {"100", "abc", kLitterMessage}, {"100", "40000", kLitterMessage},
      // A session holds at most 500 hypothetical offspring: a larger litter
      // could never be booked whole.
      {"100", "501", kLitterMessage}, {"100", "600", kLitterMessage},
  };
  for (auto c : cases) {
    GenesModel model;
    model.kincalcFlags = "X";
    model.kinlibFlags = "";
    model.litterSize = 1;
    OptionsAccept r = acceptOptions(controls(true, false, false, false, false, false, true,
                                             c.iterations, c.litter),
                                    model, true);
    EXPECT_FALSE(r.accepted) << c.iterations << " / " << c.litter;
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(r.rerun);
    EXPECT_EQ(model.kincalcFlags, "X");
    EXPECT_EQ(model.kinlibFlags, "");
    EXPECT_EQ(model.litterSize, 1);
  }
}

TEST(GenesOptions, RerunOnlyWhenLettersChangeAfterAnAnalysis) {
  GenesModel model;
  model.kincalcFlags = "X";
  OptionControls same = controls(false, false, false, false, false, false, false, "", "1");
  EXPECT_FALSE(acceptOptions(same, model, true).rerun);
  OptionControls founders = controls(true, false, false, false, false, false, false, "", "1");
  EXPECT_FALSE(acceptOptions(founders, model, false).rerun);   // no analysis yet
  EXPECT_EQ(model.kincalcFlags, "FX");                         // applies to the next run
  model.kincalcFlags = "X";
  OptionsAccept r = acceptOptions(founders, model, true);
  EXPECT_TRUE(r.accepted);
  EXPECT_TRUE(r.rerun);
  // Only the library letters change: still a new analysis.
  OptionControls litter = controls(true, false, false, false, false, false, false, "", "2");
  EXPECT_TRUE(acceptOptions(litter, model, true).rerun);
  EXPECT_EQ(model.litterSize, 2);
}

TEST(GenesOptions, ControlsFromSavedLetters) {
  // Saved with "U" and no "X": unknowns as wild and non-selected pairing ticked,
  // and OK without changes keeps the letters.
  OptionControls c = controlsFromFlags("U", "U", OptionControls{});
  EXPECT_TRUE(c.chkUNKWILD);
  EXPECT_TRUE(c.chkNonSel);
  EXPECT_FALSE(c.chkFounders);
  GenesModel model;
  model.kincalcFlags = "U";
  model.kinlibFlags = "U";
  OptionsAccept r = acceptOptions(c, model, true);
  EXPECT_TRUE(r.accepted);
  EXPECT_FALSE(r.rerun);
  EXPECT_EQ(model.kincalcFlags, "U");

  c = controlsFromFlags("FXDRKi=5000", "FDRKl=3i=5000", OptionControls{});
  EXPECT_TRUE(c.chkFounders && c.chkPairDead && c.chkInputRelat && c.chkInputKin);
  EXPECT_FALSE(c.chkNonSel);
  EXPECT_TRUE(c.chkGenedrop);
  EXPECT_EQ(c.txtGenedrop, "5000");
  EXPECT_EQ(c.txtLitter, "3");
  model.kincalcFlags = "FXDRKi=5000";
  model.kinlibFlags = "FDRKl=3i=5000";
  r = acceptOptions(c, model, true);
  EXPECT_FALSE(r.rerun);
  EXPECT_EQ(model.litterSize, 3);
}

TEST(GenesOptions, SavedLettersAreChecked) {
  struct {
    const char* flags;
    bool kincalc;
    bool kinlib;
  } cases[] = {
      {"", true, true},
      {"X", true, false},          // X is not a library letter
      {"FUXDRKi=30000", true, false},
      {"FUDRKl=2i=10", false, true},
      {"l=2", false, true},
      {"i=0", false, false},
      {"i=30001", false, false},
      {"l=0", false, false},
      {"l=500", false, true},
      {"l=501", false, false},     // more than a session can hold
      {"l=600", false, false},
      {"XF", false, false},        // not in the composed order
      {"M", false, false},         // a letter the engine knows but this program never sends
      {"X i=5", false, false},
      {"X\"; rm -rf", false, false},
      {"x", false, false},
      {"FF", false, false},
  };
  for (auto c : cases) {
    EXPECT_EQ(validKincalcFlags(c.flags), c.kincalc) << c.flags;
    EXPECT_EQ(validKinlibFlags(c.flags), c.kinlib) << c.flags;
  }
}

// The offspring a session adds per mating, read as the library reads its
// option letters; nullopt where the library refuses them.
TEST(GenesOptions, OffspringPerMatingAsTheLibraryReadsIt) {
  struct {
    const char* options;
    std::optional<int16_t> perMating;
  } cases[] = {
      {"", 1},          {"L=1", 1},         {"Fl=2i=5000", 2}, {"l:3", 3},
      {"L= 4", 4},      {"L=2 L=5", 5},     {"L=0", 0},        {"L=-2", -2},
      {"L=abc", std::nullopt}, {"L=", std::nullopt}, {"FL", std::nullopt},
      {"L=99999999999", std::nullopt}, {"L=32768", std::nullopt},
  };
  for (auto c : cases) EXPECT_EQ(offspringPerMating(c.options), c.perMating) << c.options;
}

// What OK keeps is what the project file reads back: the numbers as they
// are used, and a cleared gene-drop box's stray text dropped.
TEST(GenesOptions, OkKeepsOnlyTextsTheProjectFileReadsBack) {
  struct {
    bool genedrop;
    const char* iterations;
    const char* kept;
  } cases[] = {
      {true, "5000", "5000"},   {true, " 250.7 ", "250"}, {true, "1e3", "1000"},
      {false, "5000", "5000"},  {false, "", ""},          {false, "abc", ""},
      {false, "0", ""},         {false, "30001", ""},     {false, "5\"0", ""},
      {false, "1,5", ""},
  };
  for (auto c : cases) {
    GenesModel model;
    OptionsAccept r = acceptOptions(controls(false, false, false, false, false, false, c.genedrop,
                                             c.iterations, " 3 "),
                                    model, false);
    ASSERT_TRUE(r.accepted) << c.iterations;
    EXPECT_EQ(r.kept.txtGenedrop, c.kept) << c.iterations;
    EXPECT_EQ(r.kept.chkGenedrop, c.genedrop);
    EXPECT_EQ(r.kept.txtLitter, "3");
    EXPECT_TRUE(keepsGenedropText(r.kept.txtGenedrop));
    EXPECT_TRUE(parseLitterSize(r.kept.txtLitter));
  }
}
