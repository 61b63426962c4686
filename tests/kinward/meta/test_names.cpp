// Subpopulation names from the keeper's typing to the project file and back:
// each is typed into the name dialog (and into the tree's label editor),
// passes the window's own check, is written by the project file's writer and
// read by its reader, and reopens as it was typed; or the window refuses it
// as it is entered, says which characters the file cannot hold, and keeps
// nothing of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "meta/frmMeta.h"
#include "meta/frmSubPopName.h"
#include "project_rig.h"

namespace metatest {
namespace {

// The project with the metapopulation window over it.
struct Rig : ProjectRig {
  std::vector<genetics::IndividualRec> ind = std::vector<genetics::IndividualRec>(7);
  std::unique_ptr<meta::frmMeta> f;

  Rig() {
    for (int k = 1; k <= 5; ++k) ind[static_cast<std::size_t>(k)].ID = "A" + std::to_string(k);
    meta::MetaServices s;
    s.workspace = &ws;
    s.messages = &msg;
    s.individuals = [this] { return &ind; };
    s.summary = [] { return genetics::GenSummaryRec{}; };
    s.projectName = [] { return std::string("cycle"); };
    s.askName = [this](QWidget* parent) { return meta::frmSubPopName::askName(parent, msg); };
    f = std::make_unique<meta::frmMeta>(s);
    f->show();
    live.flags.metaDone = true;
    QApplication::processEvents();
  }
  // Types the name into the dialog and presses OK; a refused name leaves
  // the dialog open, and Cancel then closes it.
  void createNamed(const QString& typed) {
    bool refusedOpen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<meta::frmSubPopName*>(QApplication::activeModalWidget());
      if (!d) return;
      d->Text1->setText(typed);
      QTest::mouseClick(d->cmdOK, Qt::LeftButton);
      if (d->isVisible()) {
        refusedOpen = true;
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
      }
    });
    QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
    EXPECT_EQ(refusedOpen, !msg.shown.empty());
  }
  QTreeWidgetItem* node(int pop) {
    for (QTreeWidgetItemIterator it(f->tvwPop); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toInt() == pop) return *it;
    return nullptr;
  }
};

TEST(MetaNames, ATypedNameReopensAsTypedOrIsRefusedAsItIsEntered) {
  struct Case {
    const char* what;
    QString typed;
    const char* cannot;  // the characters the message names; empty: kept
  } cases[] = {
      {"plain", "North", ""},
      {"empty", "", ""},
      {"blanks around and a comma", "  North, A  ", ""},
      {"a single quote", "Keeper's", ""},
      {"what the file's Booleans look like", "#TRUE#", ""},
      {"Western European letters up to the last of the set",
       QString::fromUtf8("Café Zürich ß ¿ ÿ"), ""},
      {"control characters a paste brings",
       QString("a") + QChar(0x01) + "b" + QChar(0x0B) + "c" + QChar(0x1A) + "d", ""},
      {"a line end and a tab", "two\r\nlines\tand tab", ""},
      {"a long name", QString(500, QChar('x')), ""},
      {"a double quote", "say \"hi\"", "\""},
      {"the first character beyond the set", QString::fromUtf8("Ā"), "Ā"},
      {"the euro sign", QString::fromUtf8("€ 5 and € 6"), "€"},
      {"beyond the basic plane", QString::fromUtf8("Zoo 😀 \""), "😀  \""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool kept = std::string(k.cannot).empty();
    Rig rig;
    // Through the name dialog.
    rig.createNamed(k.typed);
    // Through the tree's label editor, on a subpopulation named "R".
    rig.msg.shown.clear();
    rig.createNamed("R");
    const int renamed = rig.ws.model().numSubPops();
    ASSERT_GE(renamed, 1);
    rig.node(renamed)->setText(0, k.typed);

    if (!kept) {
      // Both refused with the characters named; nothing made, nothing renamed.
      EXPECT_EQ(rig.ws.model().numSubPops(), 1);
      EXPECT_EQ(rig.ws.model().pop(1).name, "R");
      EXPECT_EQ(rig.node(1)->text(0), QString::fromStdString(meta::nodeText(rig.ws.model().pop(1))));
      EXPECT_EQ(rig.msg.shown.size(), 1u);
      if (rig.msg.shown.size() == 1) {
        EXPECT_NE(rig.msg.shown[0].find(std::string("name:  ") + k.cannot + "\n"), std::string::npos)
            << rig.msg.shown[0];
      }
      continue;
    }
    if (rig.ws.model().numSubPops() != 2) {
      ADD_FAILURE() << "not made";
      continue;
    }
    EXPECT_TRUE(rig.msg.shown.empty()) << ::testing::PrintToString(rig.msg.shown);
    EXPECT_EQ(rig.node(1)->text(0).left(static_cast<int>(k.typed.size())), k.typed);
    EXPECT_EQ(rig.f->SSPanelPopTitle->text(), " " + k.typed);

    // Saved, opened in another project, shown: the names as typed.
    Rig other;
    other.open(rig.save());
    other.f->loadView();
    other.live.flags.metaDone = true;
    EXPECT_TRUE(other.msg.shown.empty()) << ::testing::PrintToString(other.msg.shown);
    if (other.ws.model().numSubPops() != 2) {
      ADD_FAILURE() << "not reopened";
      continue;
    }
    for (int i : {1, 2}) {
      EXPECT_EQ(QString::fromLatin1(other.ws.model().pop(i).name), k.typed);
      EXPECT_EQ(other.node(i)->text(0).left(static_cast<int>(k.typed.size())), k.typed);
    }
    EXPECT_EQ(other.save(), rig.save());
  }
}

}  // namespace
}  // namespace metatest
