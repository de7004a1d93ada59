#pragma once
// TFormAdd: the entry editor, a modal dialog in which one item of the data
// tree is filled in. The caller sets the incoming Theme and Version, shows
// it once and then reads Accepted() and Result(). Its rules (the start of
// the fields, the record OK builds, the known keys list) live in
// entryeditor_rules; the dialog copies them onto its controls.
#include <QDialog>

#include <string>

#include "core/regitem.h"
#include "platform/dialogs.h"
#include "shell/entryeditor_rules.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QComboBox;

namespace hv {

class TLang;
class TLkComboBox;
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

  // --- controls ---
  QLabel* Label1 = nullptr;
  QLineEdit* EditThm = nullptr;
  QCheckBox* ChBoxIsNode = nullptr;
  QLabel* LabelV = nullptr;
  QLabel* LVersion = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* ComboBoxRtKey = nullptr;
  QLabel* Label2 = nullptr;
  TLkComboBox* ComboBoxKey = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* EditPar = nullptr;
  QLabel* Label6 = nullptr;
  QGroupBox* GBoxType = nullptr;
  QRadioButton *RBString = nullptr, *RBBinary = nullptr, *RBInteger = nullptr;
  QGroupBox* GBSystem = nullptr;
  QCheckBox *ChB95 = nullptr, *ChB98 = nullptr, *ChBNT4 = nullptr, *ChB2000 = nullptr;
  QLabel* Label3 = nullptr;
  QPlainTextEdit* MemoComment = nullptr;
  QPushButton* ButOk = nullptr;
  QPushButton* ButCancel = nullptr;
  TResizer* Resizer2 = nullptr;

  // The designed client area.
  static constexpr int kClientWidth = 362;
  static constexpr int kClientHeight = 396;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void CreateControls();
  void KeepCommentWithinLimit();
  std::string KeyListFile() const { return outputDir_ + kKeyListFileName; }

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
