// "Tools > Import policy templates..." on real widgets, offscreen: a folder
// or chosen files, the language question, the combined catalogue, and an
// imported entry inspected against the live registry store.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <fstream>

#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Template fixture tree; each test copies it into its own temporary folder, so removing or adding
// files there never changes the fixture.
const std::string kFixture = std::string(HV_TEST_DATA_DIR) + "/policy";

// Field texts converted from Qt strings, for comparison with std::string values.
std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
std::string Text(const QLabel* l) { return FromQt(l->text()); }

class PolicyImportTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    fs::copy(kFixture, templates.path(), fs::copy_options::recursive);
  }
  // The language is written to the current user's settings before StartForm, so the form reads it
  // at startup; both packs are copied so either can be chosen.
  void Start(const char* language = "English") {
    CopyPacks({"english.lng", "deutsch.lng"});
    // The language chosen in the menu is stored where the program reads it.
    TNTRegistry writer;
    writer.SetRootKey(kHKEY_CURRENT_USER);
    ASSERT_TRUE(writer.OpenKey("Software\\Qorvin Works\\HvTrimmer\\Languages", true));
    writer.WriteString("DefLang", language);
    StartForm();
  }
  // Walks a path of captions split at backslashes, starting among the top nodes (parent nullptr)
  // and returning nullptr at the first caption not found. For "A\\B" the first step looks up "A";
  // the second takes the rest, because with sep == npos the substr length runs to the end.
  TTreeNode* At(const std::string& captions) const {
    TTreeNode* node = nullptr;
    std::size_t from = 0;
    for (;;) {
      const std::size_t sep = captions.find('\\', from);
      node = form->Tree().FindChildByCaption(node, captions.substr(from, sep - from));
      if (!node || sep == std::string::npos) return node;
      from = sep + 1;
    }
  }
  std::string Folder() const { return templates.path().string(); }

  test::TTempDir templates;
};

TEST_F(PolicyImportTest, AFolderIsCombinedIntoTheCatalogueAndItsEntriesShowTheLiveValue) {
  Start();
  // An own entry with Modified cleared shows that the import adds to the catalogue and that the
  // import is what sets Modified.
  form->Tree().AddMainItem(test::Entry("Own entry"));
  form->Tree().Modified = false;
  ASSERT_EQ(Widget<QAction>(*form, "miImportPolicyTemplates")->text(), "Import &policy templates...");
  ASSERT_TRUE(Widget<QMenu>(*form, "miTools")->actions().contains(Widget<QAction>(*form, "miImportPolicyTemplates")));

  // The scripted answers are queued before the trigger, in the order the command asks: folder or
  // files, then the folder, then the language index.
  dialogs.answers.push_back(TMsgResult::Yes);  // a whole folder
  dialogs.folderAnswers.push_back(Folder());
  dialogs.choiceAnswers.push_back(1);  // en-US
  Widget<QAction>(*form, "miImportPolicyTemplates")->trigger();

  ASSERT_EQ(dialogs.choices.size(), 1u);
  // Both language folders of the fixture are offered; the English pack preselects en-US at index
  // 1.
  EXPECT_EQ(dialogs.choices[0].items, (std::vector<std::string>{"de-DE", "en-US"}));
  EXPECT_EQ(dialogs.choices[0].current, 1u) << "the English pack offers en-US first";
  ASSERT_EQ(dialogs.messages.size(), 2u);  // the question, then the summary
  EXPECT_EQ(dialogs.messages[0].text, Msg(60));
  EXPECT_EQ(dialogs.messages[1].kind, TMsgKind::Information);
  // The summary starts with three counts, each after its message text and ended by a carriage
  // return.
  EXPECT_TRUE(dialogs.messages[1].text.starts_with(Msg(64) + " 9\r" + Msg(65) + " 17\r" + Msg(66) + " 2\r"))
      << dialogs.messages[1].text;
  EXPECT_TRUE(form->Tree().Modified);
  EXPECT_TRUE(At("Own entry"));
  EXPECT_EQ(FromQt(Widget<QLabel>(*form, "StatusPanel0")->text()), Msg(17) + " " + std::to_string(form->Tree().Count()));
  // The own entry plus the 22 nodes that the fixture's templates add.
  EXPECT_EQ(form->Tree().Count(), 1u + 22u);

  // The live value of an imported entry, read from the registry store.
  TNTRegistry writer;
  // The value is written to the local machine store before the entry is selected, so the fields
  // must show what the store holds at that moment.
  writer.SetRootKey(kHKEY_LOCAL_MACHINE);
  ASSERT_TRUE(writer.OpenKey("Software\\Policies\\Contoso\\Editor", true));
  writer.WriteInteger("AutoSave", 1);
  TTreeNode* saving = At("Fabrikam Suite\\Contoso Editor\\Files and folders\\Turn on automatic saving");
  ASSERT_TRUE(saving);
  form->SelectNode(saving);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "ERootKey")), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EKey")), "Software\\Policies\\Contoso\\Editor");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "AutoSave");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "1");
  // One that is not set yet shows its key without the value.
  form->SelectNode(At("Fabrikam Suite\\Contoso Editor\\Use the dark theme"));
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21));
}

TEST_F(PolicyImportTest, ChosenFilesInTheirOneLanguageNeedNoQuestion) {
  // Without the German folder only one language is left, so no language question is asked.
  fs::remove_all(templates.path() / "de-DE");
  Start();
  dialogs.answers.push_back(TMsgResult::No);  // pick files
  dialogs.filesAnswers.push_back({Folder() + "/contoso.admx", Folder() + "/fabrikam.admx"});
  Widget<QAction>(*form, "miImportPolicyTemplates")->trigger();
  EXPECT_TRUE(dialogs.choices.empty());
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  // The file dialog gets its filter as pipe-separated pairs of description and pattern.
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "Policy templates (*.admx)|*.admx|Any file (*.*)|*.*");
  EXPECT_EQ(dialogs.messages.back().kind, TMsgKind::Information);
  EXPECT_TRUE(At("Fabrikam Suite\\Contoso Editor\\Turn off telemetry (2)"));
}

TEST_F(PolicyImportTest, TheGermanPackOffersGermanTextsFirst) {
  // German is the stored language, so the menu caption is already German and de-DE is preselected
  // at index 0.
  Start("Deutsch");
  EXPECT_EQ(Widget<QAction>(*form, "miImportPolicyTemplates")->text(), "&Richtlinienvorlagen importieren...");
  dialogs.answers.push_back(TMsgResult::Yes);
  dialogs.folderAnswers.push_back(Folder());
  dialogs.choiceAnswers.push_back(0);
  Widget<QAction>(*form, "miImportPolicyTemplates")->trigger();
  ASSERT_EQ(dialogs.choices.size(), 1u);
  EXPECT_EQ(dialogs.choices[0].current, 0u);
  EXPECT_TRUE(At("Fabrikam Suite\\Contoso Editor\\Dateien und Ordner\\Automatisches Speichern einschalten"));
}

TEST_F(PolicyImportTest, CancellingOrFailingLeavesTheCatalogueAsItWas) {
  Start();
  form->Tree().AddMainItem(test::Entry("Own entry"));
  form->Tree().Modified = false;
  // A template with an unclosed element, and a folder that holds a template but no language
  // subfolder, give the two failure cases.
  std::ofstream(Folder() + "/broken.admx") << "<policyDefinitions>\n<oops>\n</policyDefinitions>";
  fs::create_directory(Folder() + "/bare");
  std::ofstream(Folder() + "/bare/lonely.admx") << "<policyDefinitions/>";
  struct Case {
    const char* what;
    TMsgResult how;
    std::optional<std::string> folder;
    std::vector<std::string> files;
    std::optional<std::size_t> language;
    std::string error;  // expected error box; empty: none
  };
  // An empty optional as an answer cancels that dialog, as in "cancel the folder" and "cancel the
  // language".
  const Case cases[] = {
      {"cancel the first question", TMsgResult::Cancel, {}, {}, {}, ""},
      {"cancel the folder", TMsgResult::Yes, std::nullopt, {}, {}, ""},
      {"cancel the files", TMsgResult::No, {}, {}, {}, ""},
      {"cancel the language", TMsgResult::No, {}, {Folder() + "/contoso.admx"}, std::nullopt, ""},
      {"malformed template", TMsgResult::No, {}, {Folder() + "/broken.admx", Folder() + "/contoso.admx"}, 1,
       Msg(63) + " " + Folder() + "/broken.admx:3: not well-formed XML"},
      {"no language files", TMsgResult::Yes, Folder() + "/bare", {}, {}, Msg(62) + " " + Folder() + "/bare/"},
      {"no templates", TMsgResult::Yes, Folder() + "/en-US", {}, {}, Msg(63) + " " + Folder() + "/en-US: no policy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.messages.clear();
    dialogs.answers.push_back(c.how);
    // Only the dialogs this path reaches get an answer: Yes asks for a folder, No for files.
    if (c.how == TMsgResult::Yes) dialogs.folderAnswers.push_back(c.folder);
    if (c.how == TMsgResult::No) dialogs.filesAnswers.push_back(c.files);
    // The language is asked for when files were chosen, or when a folder was chosen and the import
    // gets that far; the folder cases with an error stop before the question.
    if (c.files.size() || (c.folder && c.error.empty())) dialogs.choiceAnswers.push_back(c.language);
    Widget<QAction>(*form, "miImportPolicyTemplates")->trigger();
    // After every case, whether cancelled or failed, the tree still holds only the own entry and
    // is unmodified.
    EXPECT_EQ(test::Shape(form->Tree()), "Own entry");
    EXPECT_FALSE(form->Tree().Modified);
    if (c.error.empty()) {
      EXPECT_EQ(dialogs.messages.size(), 1u);
    } else {
      // The first message is always the folder-or-files question, so an error box is the second
      // one.
      ASSERT_EQ(dialogs.messages.size(), 2u);
      EXPECT_EQ(dialogs.messages[1].kind, TMsgKind::Error);
      EXPECT_TRUE(dialogs.messages[1].text.starts_with(c.error)) << dialogs.messages[1].text;
    }
    // Unused language answers are dropped so they cannot answer a later case's question.
    dialogs.choiceAnswers.clear();
  }
}

}  // namespace
}  // namespace hv
