// TFormMain: "Modify registry", "Delete key parameter" and "Delete subkey".
// TApplyCommands does the work on the texts of the entry view's fields as
// they stand; this file hands them over and lets it show the new state.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include "registry/applycommands.h"
#include "core/textrules.h"
#include "registry/undosteps.h"
#include "shell/mainform.h"
#include "ui_mainform.h"
#include "widgets/qttext.h"

namespace hv {

// The user may have typed in the fields since the entry was shown.
TEntryLocation TFormMain::FieldTexts() const {
  return {FromQt(ui_->ERootKey->text()), FromQt(ui_->EKey->text()), FromQt(ui_->EditPar->text())};
}

TApplyCommands TFormMain::ApplyCommands() {
  TEntryViewHooks view;
  view.Inspect = [this](const TEntryLocation& at) { Inspect(at.RootKey, at.Key, at.Parameter); };
  view.Refresh = [this] { TreeView1Click(); };
  return TApplyCommands(*registry_, dialogs_, [this](int k) { return Msg(k); }, OutputDir(), BackupFile(),
                        std::move(view));
}

void TFormMain::ButGoClick() {
  if (!ui_->SBModify->isEnabled()) return;
  ApplyCommands().Modify(FieldTexts(), FromQt(ui_->EditValue->text()), CurrentEntry().Kind, ui_->CBHex->isChecked());
}

void TFormMain::ButDelParClick() {
  if (!ui_->SBDelPar->isEnabled()) return;
  ApplyCommands().DeleteParameter(FieldTexts());
}

void TFormMain::ButDelKeyClick() {
  if (!ui_->SBDelKey->isEnabled()) return;
  ApplyCommands().DeleteSubkey(FieldTexts());
}

void TFormMain::UpdateUndoRegistryChange() {
  ui_->MIUndoRegistryChange->setEnabled(HasUndoRecord(OutputDir() + BackupFile()));
}

void TFormMain::MIUndoRegistryChangeClick() {
  const TUndoResult r = UndoSteps(OutputDir() + BackupFile(), registry_->Backend(), 1);
  if (!r.ok) {
    dialogs_.ShowError(CutMessage(r.error));
    return;
  }
  // The entry view shows the state the change left; now the restored one.
  TreeView1Click();
  UpdateUndoRegistryChange();
  dialogs_.ShowInfo(Msg(kMsgRegistryChangeUndone));
}

}  // namespace hv
