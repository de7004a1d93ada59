#pragma once
// TFormAdd: the entry editor, a modal dialog in which one item of the data
// tree is filled in. The caller sets the incoming Theme and Version, shows
// it once and then reads Accepted() and Result(). Its rules (the start of
// the fields, the record OK builds, the known keys list) live in
// entryeditor_rules; the dialog copies them onto its controls.
#include <QDialog>
#include <memory>
#include <string>

#include "core/regitem.h"
#include "platform/dialogs.h"
#include "shell/entryeditor_rules.h"

namespace Ui {
class TFormAdd;
}

namespace hv {

class TLang;
class TResizer;

class TFormAdd : public QDialog {
  Q_OBJECT

 public:
  // FormCreate runs here. programDir (with its trailing separator) holds
  // the shipped "ComKeys.str", outputDir the user's copy that new keys go to
  // (the same file when both are one folder); source is what the main window
  // shows when the editor opens.
  TFormAdd(const TLang& lang, TDialogs& dialogs, std::string programDir, std::string outputDir,
           TEntryEditorSource source,
           QWidget* parent = nullptr);
  ~TFormAdd() override;

  // Incoming, set before the dialog is shown.
  std::string Theme;
  std::string Version;

  // Set only by an accepted OK; Result() is valid then, each text cut to
  // its capacity and Path left empty.
  bool Accepted() const { return accepted_; }
  const TRegItem& Result() const { return result_; }

  // --- handlers (the system's names) ---
  void FormShow();
  void ButOkClick();
  void ButCancelClick();
  void ChBoxIsNodeClick();

  // The designed client area; larger when the pack's texts need more.
  static constexpr int kClientWidth = 362;
  static constexpr int kClientHeight = 440;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void KeepCommentWithinLimit();
  // Says which field OK needs and puts the cursor there.
  void ShowMissingField(TEntryEditorField field);
  std::string KeyListFile() const { return outputDir_ + kKeyListFileName; }

  std::unique_ptr<Ui::TFormAdd> ui_;
  TResizer* Resizer2 = nullptr;
  const TLang& lang_;
  TDialogs& dialogs_;
  std::string programDir_;
  std::string outputDir_;
  TEntryEditorSource source_;
  TKeyList keyList_;
  bool accepted_ = false;
  TRegItem result_;
  bool limitingComment_ = false;
};

}  // namespace hv
