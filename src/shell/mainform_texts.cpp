// TFormMain: interface texts from the language pack, and the "Languages" menu.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include "lang/textnumbers.h"
#include "shell/finddialog.h"
#include "shell/interfacetexts.h"
#include "shell/mainform.h"
#include "shell/qttranslations.h"
#include "ui_mainform.h"
#include "version.h"
#include "widgets/qttext.h"
#include "widgets/splash.h"

namespace hv {

namespace {

// Entries marked with this role set the control's tool tip instead of its caption.
constexpr TTextRole kTip = TTextRole::ToolTip;

// In the order of the table that numbers them. The "Data tree" menu repeats
// the pop-up menu's captions.
constexpr TInterfaceText kTexts[] = {
    {"Panel1", kTxtEntryPanelHint, kTip},
    {"LabelStat", kTxtKeyStatusHint, kTip},
    {"LabelVal", kTxtValue},
    {"LabelType", kTxtType},
    {"Label1", kTxtBlankForDefault},
    {"Label5", kTxtParameter},
    {"EditValue", kTxtValueDropHint, kTip},
    {"PanelTypeVal", kTxtParameterTypeHint, kTip},
    {"EditPar", kTxtParameterHint, kTip},
    {"MemoComment", kTxtCommentHint, kTip},
    {"MenuItemAdd", kTxtAddMainItem},
    {"miAddMainItem", kTxtAddMainItem},
    {"MenuItemAddsubitem", kTxtAddSubItem},
    {"miAddSubItem", kTxtAddSubItem},
    {"MenuItemCh", kTxtChangeItem},
    {"miChange", kTxtChangeItem},
    {"MenuItemDel", kTxtDeleteItem},
    {"miDelete", kTxtDeleteItem},
    {"MIUndo", kTxtUndo},
    {"MIRedo", kTxtRedo},
    {"miRename", kTxtRename},
    {"MIFindNext", kTxtFindNextCommand},
    {"MIRefresh", kTxtRefresh},
    {"MISavetree", kTxtSaveSubtree},
    {"miSaveSubtree", kTxtSaveSubtree},
    {"MISavetreeastext", kTxtSaveSubtreeAsText},
    {"miSaveSubtreeAsText", kTxtSaveSubtreeAsText},
    {"MISortalphabetically", kTxtSortAlphabetically},
    {"miSortalphabetically1", kTxtSortAlphabetically},
    {"MIFile", kTxtFileMenu},
    {"MISave", kTxtSaveToFile},
    {"MILoad", kTxtLoadFromFile},
    {"MICombine", kTxtCombineWithFile},
    {"MITextfiles", kTxtTextFilesMenu},
    {"MISaveAsText", kTxtSaveToTextFile},
    {"MILoadFormText", kTxtLoadFromTextFile},
    {"MICombineFromText", kTxtCombineWithTextFile},
    {"MIExit", kTxtExit},
    {"MIActions", kTxtActionsMenu},
    {"MIModify", kTxtModifyRegistry},
    {"MIDeletesubkey", kTxtDeleteSubkey},
    {"MIDeletekeyparameter", kTxtDeleteParameter},
    {"MIUndoRegistryChange", kTxtUndoRegistryChange},
    {"MIFindPar", kTxtFindParameter},
    {"MIFindKey", kTxtFindKey},
    {"MIFindTheme", kTxtFindCategory},
    {"MIOption", kTxtOptionsMenu},
    {"MIConfiguration", kTxtConfiguration},
    {"MIRegistryStore", kTxtRegistryStoreMenu},
    {"MIHelp", kTxtHelpMenu},
    {"MIAbout", kTxtAbout},
    {"MIHelpTopic", kTxtHelpTopic},
    {"miViewdescriptionofallkeys", kTxtViewDescriptions},
    {"miViewLiveState", kTxtViewLiveState},
    {"miLanguages1", kTxtLanguagesMenu},
    {"SBLoad", kTxtLoadHint, kTip},
    {"SBSave", kTxtSaveHint, kTip},
    {"SBModify", kTxtModifyHint, kTip},
    {"SBDelPar", kTxtDeleteParameterHint, kTip},
    {"SBDelKey", kTxtDeleteSubkeyHint, kTip},
    {"SBFindKey", kTxtFindKeyHint, kTip},
    {"SBFindTheme", kTxtFindCategoryHint, kTip},
    {"SBFindPar", kTxtFindParameterHint, kTip},
    {"SBConfiguration", kTxtConfigurationHint, kTip},
    {"SBAbout", kTxtAboutHint, kTip},
    {"SBHelpTopic", kTxtHelpHint, kTip},
    {"SBExit", kTxtExitHint, kTip},
    {"miTools", kTxtToolsMenu},
    {"miRunRegedit", kTxtRunRegedit},
    {"miImportPolicyTemplates", kTxtImportPolicyTemplates},
    {"SBRunRegedit", kTxtRunRegeditHint, kTip},
    {"miListAllItemsToHTMFile", kTxtListItemsToHtm},
    {"SBRootKeyDown", kTxtSelectRootKeyHint, kTip},
    {"SBParDown", kTxtListParametersHint, kTip},
};

}  // namespace

// When the pack fails to load, an English notice is shown and no text, splash line or status
// caption is changed.
void TFormMain::ApplyInterfaceTexts() {
  if (lang_.LoadLanguage() != kLangLoaded) {
    dialogs_.ShowInfo("Error in language pack");
    return;
  }
  // Qt's standard buttons and dialogs follow; without its translation
  // installed they stay English.
  qtTranslations_->Use(lang_.InterfaceText(kTxtTemplateLanguage));
  // Turns a text number into a QString from the current pack; shared by the table and the combined
  // captions below.
  auto I = [this](int k) { return ToQt(lang_.InterfaceText(k)); };
  // Qualified with hv:: because, inside this member, the unqualified name would find this
  // argument-less member function first.
  hv::ApplyInterfaceTexts(*this, kTexts, I);
  // The find dialog is updated only when it already exists.
  if (findDialog_) findDialog_->ApplyTexts(lang_);
  // Texts made of two.
  ui_->miInsertfilepathandname->setText(I(kTxtValue) + " " + I(kTxtInsertFilePath));
  ui_->miInsertdirectorypath->setText(I(kTxtValue) + " " + I(kTxtInsertDirectoryPath));
  ui_->LSys->setText(I(kTxtSystem) + ":");

  // The splash lines are refreshed too, so the splash shows the new language.
  splashGradient_->SetInfoLine(lang_.MessageText(kMsgStarting));
  splashGradient_->SetProductLine(kProgramCaption);
  // Rebuilds the status caption, which starts with a pack text, and the about box.
  ShowRegistryStore();
}

// One checkable item per language name, in pack order, named Language0, Language1 and so on; the
// file at the same index becomes the tool and status tip, empty when the file list is shorter.
void TFormMain::BuildLanguagesMenu() {
  const auto& names = lang_.LanguageNames();
  const auto& files = lang_.LanguageFiles();
  for (std::size_t p = 0; p < names.size(); ++p) {
    QAction* item = ui_->miLanguages1->addAction(ToQt(names[p]));
    item->setObjectName(QString("Language%1").arg(p));
    item->setCheckable(true);
    const QString path = p < files.size() ? FileNameToQt(files[p]) : QString();
    item->setToolTip(path);
    item->setStatusTip(path);
    // Only the item whose index equals the current language starts checked; the exclusive group
    // keeps one checked afterwards.
    item->setChecked(static_cast<int>(p) == lang_.CurrentLanguageIndex());
    languageGroup_->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
  }
}

// Selects by the item's caption, so the caption must match a name from LanguageNames; the texts
// and views are reapplied even after a failed selection, with the clicked item left checked.
void TFormMain::LanguageItemClick(QAction* item) {
  item->setChecked(true);
  if (!lang_.SelectLanguage(FromQt(item->text()))) dialogs_.ShowError(lang_.LastError());
  ApplyInterfaceTexts();
  // After the texts, the views that mix pack texts with data are redrawn: the about box, the
  // catalogue state, the counts and the entry view.
  FillAboutBox();
  ShowCatalogueState();
  ShowStatusCount();
  TreeView1Click();
}

}  // namespace hv
