#pragma once
// TFormConfig: the configuration dialog. It edits the options of the
// settings store, the start-up password switch and fields, and the data
// file association; its rules live in settings/configuration.h. Created for
// one use by the main window's "Configuration" command, which writes the
// start-up password values after an accepted change (CommitMark).
#include <QDialog>

#include <string>

#include "settings/configuration.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace hv {

class TFormMain;

class TFormConfig : public QDialog {
  Q_OBJECT

 public:
  // The texts come from main's language pack now; the controls are filled
  // when the dialog is shown.
  explicit TFormConfig(TFormMain& main);

  // The controls as they stand, for OK and for the password write.
  TConfigFields Fields() const;
  // Set by an accepted OK when the change mark was set.
  bool CommitMark() const { return commitMark_; }
  bool ChangeMark() const { return changeMark_; }

  // --- handlers (the system's names) ---
  void FormShow();
  void SBStartUpClick();
  void SBCommonClick();
  void SBBrowseClick();
  void ButOkClick();

  // --- controls ---
  QFrame* Panel2 = nullptr;
  QToolButton* SBStartUp = nullptr;
  QToolButton* SBCommon = nullptr;
  QStackedWidget* Notebook1 = nullptr;
  QWidget* PageStartUp = nullptr;
  QWidget* PageCommon = nullptr;
  QGroupBox* GBFileLoad = nullptr;
  QCheckBox* CBLoadFile = nullptr;
  QLineEdit* EditDefDATFile = nullptr;
  QToolButton* SBBrowse = nullptr;
  QCheckBox* CBSplashScr = nullptr;
  QGroupBox* GBPassw = nullptr;
  QCheckBox* ChBoxPEn = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* EditPs1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* EditPs2 = nullptr;
  QCheckBox* CBSorted = nullptr;
  QCheckBox* CBRegisterExt = nullptr;
  QPushButton* ButOk = nullptr;
  QPushButton* ButCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void ApplyTexts();
  void MarkChange() { changeMark_ = true; }

  TFormMain& main_;
  bool shown_ = false;
  bool changeMark_ = false;
  bool commitMark_ = false;
  bool passwordTyped_ = false;
};

}  // namespace hv
