#pragma once
// The about box TAboutGRDBoxDlg (aboutbox.ui): product and version lines and
// comment lines over a gradient, comment lines that open a web page or a mail, and
// a block of system information gathered each time the box is shown. The
// main window sets the texts when it is created and again after a language
// switch, since some of them are pack messages.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/sysinfo.h"

class QLabel;

namespace Ui {
class TAboutGRDBoxDlg;
}

namespace hv {

class TAboutGRDBoxDlg : public QDialog {
  Q_OBJECT

 public:
  // A comment line: its text, and what a click opens ("https://...",
  // "mailto:..."), or no target for plain text. ANSI bytes.
  struct TCommentLine {
    std::string text;
    std::string target;
  };
  using TLinkOpener = std::function<void(const std::string& target)>;

  explicit TAboutGRDBoxDlg(QWidget* parent = nullptr);
  ~TAboutGRDBoxDlg() override;

  // Texts are ANSI bytes, as the language pack gives them.
  void SetCaption(const std::string& text);
  void SetProductName(const std::string& text);
  void SetVersion(const std::string& text);
  void SetComments(const std::vector<TCommentLine>& lines);
  void SetSystemInfoTitle(const std::string& text);
  // The captions of the system information lines, ANSI like the others.
  void SetSystemFactLabels(const TSystemFactLabels& labels);
  void SetOkText(const std::string& text);
  std::string ProductName() const;
  std::string Version() const;
  const std::vector<TCommentLine>& Comments() const { return comments_; }

  // Opens a comment line's target; the desktop's browser or mail program
  // unless the owner gives its own (for example one that reports failures).
  void SetLinkOpener(TLinkOpener opener) { opener_ = std::move(opener); }
  // Opens the target of comment line index, as a click on it does.
  void OpenComment(int index);

  // Gathers the system figures again (done each time the box is shown).
  void RefreshSystemInfo();
  // The lines of the system information block, UTF-8.
  std::vector<std::string> SystemInfoLines() const { return systemLines_; }

  // Shows the box modally; the command "&About".
  int Execute() { return exec(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutGRDBoxDlg> ui_;
  std::vector<QLabel*> commentLabels_;
  std::vector<TCommentLine> comments_;
  std::vector<std::string> systemLines_;
  TSystemFactLabels factLabels_;  // UTF-8
  TLinkOpener opener_;
};

}  // namespace hv
