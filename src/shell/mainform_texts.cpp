// TFormMain: interface texts from the language pack, and the "Languages" menu.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "widgets/splash.h"

namespace hv {

namespace {
constexpr const char* kCaption = "Hivetrimmer 1.6.2";
}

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
  hint(Panel1, I(1));
  hint(LabelStat, I(3));
  LabelVal->setText(I(5));
  LabelType->setText(I(6));
  Label1->setText(I(7));
  Label5->setText(I(8));
  caption(miInsertfilepathandname, I(5) + " " + I(13));
  caption(miInsertdirectorypath, I(5) + " " + I(14));
  hint(EditValue, I(17));
  hint(PanelTypeVal, I(19));
  hint(EditPar, I(21));
  hint(MemoComment, I(26));
  caption(MenuItemAdd, I(27));
  caption(MenuItemAddsubitem, I(28));
  caption(MenuItemCh, I(29));
  caption(MenuItemDel, I(30));
  caption(MISavetree, I(31));
  caption(MISavetreeastext, I(32));
  caption(MISortalphabetically, I(33));
  MIFile->setTitle(I(34));
  caption(MISave, I(35));
  caption(MILoad, I(36));
  caption(MICombine, I(37));
  MITextfiles->setTitle(I(38));
  caption(MISaveAsText, I(39));
  caption(MILoadFormText, I(40));
  caption(MICombineFromText, I(41));
  caption(MIExit, I(42));
  MIActions->setTitle(I(43));
  caption(MIModify, I(44));
  caption(MIDeletesubkey, I(45));
  caption(MIDeletekeyparameter, I(46));
  caption(MIUndoRegistryChange, I(101));
  caption(MIFindPar, I(47));
  caption(MIFindKey, I(48));
  caption(MIFindTheme, I(49));
  MIOption->setTitle(I(50));
  caption(MIConfiguration, I(51));
  caption(MIRegistryStore, I(99));
  MIHelp->setTitle(I(52));
  caption(MIAbout, I(53));
  caption(MIHelpTopic, I(55));
  caption(miViewdescriptionofallkeys, I(25));
  caption(miViewLiveState, I(98));
  miLanguages1->setTitle(I(94));
  hintA(SBLoad, I(81));
  hintA(SBSave, I(82));
  hintA(SBModify, I(83));
  hintA(SBDelPar, I(84));
  hintA(SBDelKey, I(85));
  hintA(SBFindKey, I(86));
  hintA(SBFindTheme, I(87));
  hintA(SBFindPar, I(88));
  hintA(SBConfiguration, I(89));
  hintA(SBAbout, I(90));
  hintA(SBHelpTopic, I(91));
  hintA(SBExit, I(92));
  miTools->setTitle(I(10));
  caption(miRunRegedit, I(22));
  caption(miImportPolicyTemplates, I(96));
  hintA(SBRunRegedit, I(23));
  caption(miListAllItemsToHTMFile, I(20));
  LSys->setText(I(93) + ":");
  hint(SBRootKeyDown, I(15));
  hint(SBParDown, I(18));

  // The "&Data tree" menu repeats the pop-up menu's captions.
  miAddMainItem->setText(MenuItemAdd->text());
  miAddSubItem->setText(MenuItemAddsubitem->text());
  miChange->setText(MenuItemCh->text());
  miDelete->setText(MenuItemDel->text());
  miSaveSubtree->setText(MISavetree->text());
  miSaveSubtreeAsText->setText(MISavetreeastext->text());
  miSortalphabetically1->setText(MISortalphabetically->text());
  SplashGradient->SetInfoLine(lang_.MessageText(58));
  SplashGradient->SetProductLine(kCaption);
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
  setWindowTitle(kCaption);
  ShowStatusCount();
  TreeView1Click();
}

}  // namespace hv
