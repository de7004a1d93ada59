// TFormMain: the entry view refresh for the selected node.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "shell/mainform.h"
#include "shell/qttext.h"

namespace hv {

namespace {

// "Win95 +" for none; otherwise the words of the set bits, joined by ", ".
std::string SystemsText(uint8_t systems) {
  if (systems == 0) return "Win95 +";
  std::string text;
  const std::pair<uint8_t, const char*> words[] = {
      {sysWin95, "Win95 +"}, {sysWin98, "Win98"}, {sysNT4, "NT4"}, {sysWin2000, "W2000"}};
  for (const auto& [bit, word] : words) {
    if (!(systems & bit)) continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

const char* KindCaption(uint8_t kind) {
  switch (kind) {
    case rvkString: return "String";
    case rvkBinary: return "Binary";
    case rvkInteger: return "Integer (DWORD)";
    default: return nullptr;
  }
}

}  // namespace

void TFormMain::TreeView1Click() {
  MIModify->setEnabled(false);
  SBModify->setEnabled(false);
  for (QLineEdit* e : {ERootKey, EKey, EditPar, EditValue}) e->clear();
  MemoComment->clear();
  PanelTypeVal->clear();
  LSystem->clear();
  LabelStat->clear();
  StatusPanel1->clear();
  CBHex->setChecked(false);

  const TTreeNode* node = Selected();
  if (!node || !node->Item()) return;
  const TRegItem& item = *node->Item();
  EditValue->setAcceptDrops(false);
  miInsertfilepathandname->setEnabled(false);
  miInsertdirectorypath->setEnabled(false);
  SBRootKeyDown->setEnabled(false);
  SBParDown->setEnabled(false);

  MemoComment->setPlainText(ToQt(item.Comment()));
  if (item.RootKey.empty() || item.Key.empty()) return;  // a category shows its comment only

  StatusPanel1->setText(ToQt(item.Path.str() + item.Theme.str()));
  ERootKey->setText(ToQt(item.RootKey));
  EKey->setText(ToQt(item.Key));
  EditPar->setText(ToQt(item.Parameter));
  EditValue->setEnabled(true);
  LSystem->setText(ToQt(SystemsText(item.Systems)));
  const char* kind = KindCaption(item.Kind);
  PanelTypeVal->setText(kind ? QString(kind) : ToQt(lang_.MessageText(18)));
}

}  // namespace hv
