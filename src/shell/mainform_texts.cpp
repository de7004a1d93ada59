// TFormMain: interface texts from the language pack, and the "Languages" menu.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "lang/textnumbers.h"
#include "shell/mainform.h"
#include "version.h"
#include "widgets/qttext.h"
#include "widgets/splash.h"

namespace hv {

void TFormMain::ApplyInterfaceTexts() {
  if (lang_.LoadLanguage() != kLangLoaded) {
    dialogs_.ShowInfo("Error in language pack");
    return;
  }
  auto I = [this](int k) { return ToQt(lang_.InterfaceText(k)); };
  auto hint = [](QWidget* w, const QString& text) { w->setToolTip(text); };
  auto hintA = [](QAction* a, const QString& text) {
    a->setToolTip(text);
    a->setStatusTip(text);
  };
  auto caption = [](QAction* a, const QString& text) { a->setText(text); };

  // In the order of the table that numbers them.
  hint(Panel1, I(kTxtEntryPanelHint));
  hint(LabelStat, I(kTxtKeyStatusHint));
  LabelVal->setText(I(kTxtValue));
  LabelType->setText(I(kTxtType));
  Label1->setText(I(kTxtBlankForDefault));
  Label5->setText(I(kTxtParameter));
  caption(miInsertfilepathandname, I(kTxtValue) + " " + I(kTxtInsertFilePath));
  caption(miInsertdirectorypath, I(kTxtValue) + " " + I(kTxtInsertDirectoryPath));
  hint(EditValue, I(kTxtValueDropHint));
  hint(PanelTypeVal, I(kTxtParameterTypeHint));
  hint(EditPar, I(kTxtParameterHint));
  hint(MemoComment, I(kTxtCommentHint));
  caption(MenuItemAdd, I(kTxtAddMainItem));
  caption(MenuItemAddsubitem, I(kTxtAddSubItem));
  caption(MenuItemCh, I(kTxtChangeItem));
  caption(MenuItemDel, I(kTxtDeleteItem));
  caption(MISavetree, I(kTxtSaveSubtree));
  caption(MISavetreeastext, I(kTxtSaveSubtreeAsText));
  caption(MISortalphabetically, I(kTxtSortAlphabetically));
  MIFile->setTitle(I(kTxtFileMenu));
  caption(MISave, I(kTxtSaveToFile));
  caption(MILoad, I(kTxtLoadFromFile));
  caption(MICombine, I(kTxtCombineWithFile));
  MITextfiles->setTitle(I(kTxtTextFilesMenu));
  caption(MISaveAsText, I(kTxtSaveToTextFile));
  caption(MILoadFormText, I(kTxtLoadFromTextFile));
  caption(MICombineFromText, I(kTxtCombineWithTextFile));
  caption(MIExit, I(kTxtExit));
  MIActions->setTitle(I(kTxtActionsMenu));
  caption(MIModify, I(kTxtModifyRegistry));
  caption(MIDeletesubkey, I(kTxtDeleteSubkey));
  caption(MIDeletekeyparameter, I(kTxtDeleteParameter));
  caption(MIUndoRegistryChange, I(kTxtUndoRegistryChange));
  caption(MIFindPar, I(kTxtFindParameter));
  caption(MIFindKey, I(kTxtFindKey));
  caption(MIFindTheme, I(kTxtFindCategory));
  MIOption->setTitle(I(kTxtOptionsMenu));
  caption(MIConfiguration, I(kTxtConfiguration));
  caption(MIRegistryStore, I(kTxtRegistryStoreMenu));
  MIHelp->setTitle(I(kTxtHelpMenu));
  caption(MIAbout, I(kTxtAbout));
  caption(MIHelpTopic, I(kTxtHelpTopic));
  caption(miViewdescriptionofallkeys, I(kTxtViewDescriptions));
  caption(miViewLiveState, I(kTxtViewLiveState));
  miLanguages1->setTitle(I(kTxtLanguagesMenu));
  hintA(SBLoad, I(kTxtLoadHint));
  hintA(SBSave, I(kTxtSaveHint));
  hintA(SBModify, I(kTxtModifyHint));
  hintA(SBDelPar, I(kTxtDeleteParameterHint));
  hintA(SBDelKey, I(kTxtDeleteSubkeyHint));
  hintA(SBFindKey, I(kTxtFindKeyHint));
  hintA(SBFindTheme, I(kTxtFindCategoryHint));
  hintA(SBFindPar, I(kTxtFindParameterHint));
  hintA(SBConfiguration, I(kTxtConfigurationHint));
  hintA(SBAbout, I(kTxtAboutHint));
  hintA(SBHelpTopic, I(kTxtHelpHint));
  hintA(SBExit, I(kTxtExitHint));
  miTools->setTitle(I(kTxtToolsMenu));
  caption(miRunRegedit, I(kTxtRunRegedit));
  caption(miImportPolicyTemplates, I(kTxtImportPolicyTemplates));
  hintA(SBRunRegedit, I(kTxtRunRegeditHint));
  caption(miListAllItemsToHTMFile, I(kTxtListItemsToHtm));
  LSys->setText(I(kTxtSystem) + ":");
  hint(SBRootKeyDown, I(kTxtSelectRootKeyHint));
  hint(SBParDown, I(kTxtListParametersHint));

  // The "&Data tree" menu repeats the pop-up menu's captions.
  miAddMainItem->setText(MenuItemAdd->text());
  miAddSubItem->setText(MenuItemAddsubitem->text());
  miChange->setText(MenuItemCh->text());
  miDelete->setText(MenuItemDel->text());
  miSaveSubtree->setText(MISavetree->text());
  miSaveSubtreeAsText->setText(MISavetreeastext->text());
  miSortalphabetically1->setText(MISortalphabetically->text());
  SplashGradient->SetInfoLine(lang_.MessageText(kMsgStarting));
  SplashGradient->SetProductLine(kProgramCaption);
  ShowRegistryStore();
}

void TFormMain::BuildLanguagesMenu(QMenu* parent) {
  const auto& names = lang_.LanguageNames();
  const auto& files = lang_.LanguageFiles();
  for (std::size_t p = 0; p < names.size(); ++p) {
    QAction* item = parent->addAction(ToQt(names[p]));
    item->setObjectName(QString("Language%1").arg(p));
    item->setCheckable(true);
    const QString path = p < files.size() ? FileNameToQt(files[p]) : QString();
    item->setToolTip(path);
    item->setStatusTip(path);
    item->setChecked(static_cast<int>(p) == lang_.CurrentLanguageIndex());
    languageGroup_->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
  }
  parent->setToolTipsVisible(true);
}

void TFormMain::LanguageItemClick(QAction* item) {
  item->setChecked(true);
  if (!lang_.SelectLanguage(FromQt(item->text()))) dialogs_.ShowError(lang_.LastError());
  ApplyInterfaceTexts();
  FillAboutBox();
  setWindowTitle(kProgramCaption);
  ShowStatusCount();
  TreeView1Click();
}

}  // namespace hv
