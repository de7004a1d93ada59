#pragma once
// TFormConfig: the configuration dialog. It edits the options of the
// settings store, the start-up password switch and fields, and the data
// file association; its rules live in settings/configuration.h. Created for
// one use by the main window's "Configuration" command, which writes the
// start-up password values after an accepted change (CommitMark).
#include <QDialog>
#include <memory>
#include <string>

#include "settings/configuration.h"

namespace Ui {
class TFormConfig;
}

namespace hv {

class TFormMain;

class TFormConfig : public QDialog {
  Q_OBJECT

 public:
  // The texts come from main's language pack now; the controls are filled
  // when the dialog is shown.
  explicit TFormConfig(TFormMain& main);
  ~TFormConfig() override;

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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTexts();
  void MarkChange() { changeMark_ = true; }

  std::unique_ptr<Ui::TFormConfig> ui_;
  TFormMain& main_;
  bool shown_ = false;
  bool changeMark_ = false;
  bool commitMark_ = false;
  bool passwordTyped_ = false;
};

}  // namespace hv
