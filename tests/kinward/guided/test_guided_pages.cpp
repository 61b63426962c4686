/*
 * Tests the guided-mode help pages. It checks how their source text is parsed into titled pages,
 * that there is one page per guided step under that step's title, that each page is written to an
 * RTF file under extras and reads back, and what count the writer returns when a page cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>
#include <unistd.h>

#include "guided/GuidedPages.h"
#include "guided/GuidedSteps.h"
#include "rtf.h"
#include "testsupport.h"

namespace {

TEST(GuidedPages, SourceFormat) {
  // Lines starting with # are skipped, and so is any line before the first "= " title. Blank lines
  // are dropped and the rest are trimmed, so "  two  " becomes "two". Bullet and bold markup stay
  // as source text here.
  const auto pages = kw::parseGuidedPages(
      "# a note\nstray line before any page\n= First\none\n\n- a **bold** bullet\n# note inside\n= Second\n  two  \n");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].title, "First");
  ASSERT_EQ(pages[0].lines.size(), 2u);
  EXPECT_EQ(pages[0].lines[0], "one");
  EXPECT_EQ(pages[0].lines[1], "- a **bold** bullet");
  ASSERT_EQ(pages[1].lines.size(), 1u);
  EXPECT_EQ(pages[1].lines[0], "two");
}

// The pages are kept in step order: page k explains step k - 1.
TEST(GuidedPages, OnePagePerStepUnderTheStepsTitle) {
  const auto& pages = kw::guidedPages();
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(kw::kGuidedSteps));
  for (int i = 0; i < kw::kGuidedSteps; ++i) {
    EXPECT_EQ(pages[static_cast<std::size_t>(i)].title, QString::fromLatin1(kw::guidedStepTitles()[static_cast<std::size_t>(i)]))
        << i;
    // Each page carries at least two lines of text besides its title.
    EXPECT_GE(pages[static_cast<std::size_t>(i)].lines.size(), 2u) << i;
  }
  // Both 0 and 23 fall outside the page numbers, so both give empty text.
  EXPECT_TRUE(kw::wizardPageRtf(0).isEmpty());
  EXPECT_TRUE(kw::wizardPageRtf(23).isEmpty());
}

TEST(GuidedPages, WritesAllPagesAsRichText) {
  kwtest::TempDir dir;
  std::filesystem::create_directory(dir.file("extras"));
  // An older, longer file is replaced, not overwritten in part.
  dir.write("extras/wiz003.rtf", std::string(200000, 'x'));
  // The writer returns how many pages it wrote, here all 22.
  ASSERT_EQ(kw::WriteWizardPages(dir.path()), 22);
  for (int i = 0; i < kw::kGuidedSteps; ++i) {
    // Step i is written to the file numbered i + 1, so step 0 goes to wiz001.rtf.
    const std::string path = kw::wizardPagePath(dir.path(), i);
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(path), doc, &error)) << path << error.toStdString();
    // A page's first paragraph is its step title.
    EXPECT_EQ(doc.begin().text(), QString::fromLatin1(kw::guidedStepTitles()[static_cast<std::size_t>(i)])) << i;
    // The ** bold markers are turned into formatting and never reach the text.
    EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("**"))) << i;
  }
  QTextDocument data;
  ASSERT_TRUE(rtf::readFile(QString::fromStdString(dir.file("extras/wiz001.rtf")), data));
  // A "- " source bullet becomes a bullet character followed by two spaces in the written page.
  EXPECT_TRUE(data.toPlainText().contains(QStringLiteral("\u2022  Demographic data: two life-table reports")));
}

// The count is of the pages written before the first that could not be.
TEST(GuidedPages, CountStopsAtTheFirstPageNotWritten) {
  {
    kwtest::TempDir dir;  // no extras folder: it is not made here
    EXPECT_EQ(kw::WriteWizardPages(dir.path()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("extras")));
  }
  {
    kwtest::TempDir dir;
    std::filesystem::create_directories(dir.file("extras/wiz006.rtf"));  // a folder in the page's place
    // wiz001 to wiz005 are written before the folder at wiz006 stops the run, and no later page is
    // tried.
    EXPECT_EQ(kw::WriteWizardPages(dir.path()), 5);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("extras/wiz005.rtf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("extras/wiz007.rtf")));
  }
  {
    kwtest::TempDir dir;
    std::filesystem::create_directory(dir.file("extras"));
    // The folder has no write permission for its owner.
    std::filesystem::permissions(dir.file("extras"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const int written = kw::WriteWizardPages(dir.path());
    // Full permissions are restored so the temporary folder can be removed.
    std::filesystem::permissions(dir.file("extras"), std::filesystem::perms::owner_all);
    // A superuser writes anyway; anyone else writes nothing.
    EXPECT_TRUE(written == 0 || (written == 22 && ::geteuid() == 0)) << written;
  }
}

}  // namespace
