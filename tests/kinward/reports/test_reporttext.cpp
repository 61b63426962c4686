// The grid texts of the report inserter and the report path's extension.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStandardItemModel>

#include "reports/ReportText.h"

namespace {

// A grid given as rows of cells.
using Rows = std::vector<std::vector<QString>>;

// A grid source over fixed rows of text, so each grid text can be checked against an exact string.
class Cells : public reports::GridSource {
 public:
  // A negative column count takes the first row's width, and no rows gives 0 columns; "no columns"
  // passes 0 explicitly so that its three empty rows still count as rows.
  Cells(std::vector<std::vector<QString>> cells, int cols = -1)
      : cells_(std::move(cells)), cols_(cols >= 0 ? cols : cells_.empty() ? 0 : int(cells_[0].size())) {}
  int rows() const override { return int(cells_.size()); }
  int cols() const override { return cols_; }
  // at() throws on a cell outside the given rows, rather than reading past them.
  QString textMatrix(int r, int c) const override { return cells_.at(r).at(c); }

 private:
  std::vector<std::vector<QString>> cells_;
  int cols_;
};

// A row of N cells gives N tabs and then a line feed, so the two-by-two grid gives
// "Age\tQx\t\n0\t0.25\t\n" and no rows give an empty text.
TEST(GridText, EveryCellEndsInATabAndEveryRowInALineFeed) {
  struct Case {
    const char* what;
    Cells grid;
    const char* expected;
  } cases[] = {
      {"two by two", Cells(Rows{{"Age", "Qx"}, {"0", "0.25"}}), "Age\tQx\t\n0\t0.25\t\n"},
      {"empty cells keep their tabs", Cells(Rows{{"", ""}}), "\t\t\n"},
      {"no columns: one line feed per row", Cells(Rows{{}, {}, {}}, 0), "\n\n\n"},
      {"no rows: nothing", Cells(Rows{}), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(reports::gridText(k.grid).value().toStdString(), k.expected);
  }
}

// The header counts as a row, so this grid has four; 0 means every row, 1 to 4 the first rows, and
// 5 or -1 give no text.
TEST(VSGridText, NumbersBareOthersQuotedTwoBlanksAfterEach) {
  const Cells grid(Rows{{"Year", "N"}, {"1", "42"}, {"2", ""}, {"3", "n/a"}});
  struct Case {
    const char* what;
    int rowCount;
    std::optional<QString> expected;
  } cases[] = {
      {"0 sends every row", 0,
       QString("\"Year\"  \"N\"  \n1  42  \n2  \"\"  \n3  \"n/a\"  \n")},
      {"a count sends the first rows, the header counted", 2, QString("\"Year\"  \"N\"  \n1  42  \n")},
      {"all rows by count", 4, QString("\"Year\"  \"N\"  \n1  42  \n2  \"\"  \n3  \"n/a\"  \n")},
      {"beyond the grid's rows fails", 5, std::nullopt},
      {"a negative count fails", -1, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The optional is compared whole, so the failing counts are checked to give nullopt rather
    // than an empty text.
    EXPECT_EQ(reports::vsGridText(grid, k.rowCount), k.expected);
  }
}

// Of 20 rows, a count of 12 sends rows 0 to 11, so twelve line feeds, and the last row "11" is a
// number and stays unquoted.
TEST(VSGridText, TwelveRowsOfTheReproductivePlan) {
  std::vector<std::vector<QString>> rows;
  for (int r = 0; r < 20; ++r) rows.push_back({QString::number(r)});
  const QString t = reports::vsGridText(Cells(rows), 12).value();
  EXPECT_EQ(t.count('\n'), 12);
  EXPECT_TRUE(t.endsWith("11  \n"));
}

// A number is judged as the program writes it, with '.' for the decimals: a
// grid's text is the same under every regional setting.
TEST(NumericText, IsJudgedAsTheProgramWritesNumbersUnderEveryRegionalSetting) {
  struct Case {
    QString text;
    bool numeric;
  } cases[] = {
      {"42", true},      {"-3.5", true},     {"0.920", true},  {" 7 ", true},  {"1e3", true},
      {"+2", true},      {"1,000.5", true},  {"3,5", false},   {"", false},    {"  ", false},
      {"n/a", false},    {"12abc", false},   {"1.000,5", false},
  };
  // The default locale is saved here and restored at the end, so later tests run under the setting
  // they started with.
  const QLocale before;
  for (const QLocale& setting : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                 QLocale(QLocale::French, QLocale::France)}) {
    SCOPED_TRACE(setting.name().toStdString());
    QLocale::setDefault(setting);
    // The answers are the same in every setting: "3,5" is never numeric, even where a comma marks
    // decimals, and "1,000.5" always is.
    for (const Case& k : cases) EXPECT_EQ(reports::isNumericText(k.text), k.numeric) << k.text.toStdString();
    // The goals' table of sizes, its axes written with '.'.
    const Cells grid(Rows{{"", "6.9", "7.4"}, {"0.920", "120", "NA"}, {"3,5", "98", "101"}});
    // Only "", "NA" and "3,5" are quoted; "6.9" and "0.920" stay bare under the German and French
    // settings too.
    EXPECT_EQ(reports::vsGridText(grid, 0).value().toStdString(),
              "\"\"  6.9  7.4  \n0.920  120  \"NA\"  \n\"3,5\"  98  101  \n");
  }
  QLocale::setDefault(before);
}

TEST(ModelGrid, HeaderRowComesFirst) {
  QStandardItemModel m(2, 2);
  m.setHorizontalHeaderLabels({"Stud", "MK"});
  m.setItem(0, 0, new QStandardItem("12"));
  m.setItem(0, 1, new QStandardItem("0.031"));
  m.setItem(1, 0, new QStandardItem("15"));
  m.setItem(1, 1, new QStandardItem("0.044"));
  // With true, the model's header labels come first as their own row; with false, only the data
  // rows are written.
  EXPECT_EQ(reports::gridText(reports::ModelGrid(&m, true)).value(),
            "Stud\tMK\t\n12\t0.031\t\n15\t0.044\t\n");
  EXPECT_EQ(reports::gridText(reports::ModelGrid(&m, false)).value(), "12\t0.031\t\n15\t0.044\t\n");
}

TEST(ReportPath, GetsTheRtfExtensionWhenItHasNone) {
  // The ".rtf" check ignores case; "okapi.kwf" keeps its own ending with ".rtf" added, and a bare
  // "rtf" with no dot still gets the extension.
  EXPECT_EQ(reports::withReportExtension("/d/notes"), "/d/notes.rtf");
  EXPECT_EQ(reports::withReportExtension("/d/notes.rtf"), "/d/notes.rtf");
  EXPECT_EQ(reports::withReportExtension("/d/NOTES.RTF"), "/d/NOTES.RTF");
  EXPECT_EQ(reports::withReportExtension("/d/okapi.kwf"), "/d/okapi.kwf.rtf");
  EXPECT_EQ(reports::withReportExtension("rtf"), "rtf.rtf");
}

}  // namespace
