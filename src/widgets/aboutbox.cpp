/*
 * Sets up the about dialog from its designer form: light text over a gradient background, a drawn
 * icon, an enlarged product label, and comment lines created at run time. Texts pass through ToQt
 * before they are shown; the fact captions are first stored as UTF-8 through AnsiToUtf8. A comment
 * line with a target becomes a link. A click on it reaches OpenComment with the line's number, and
 * OpenComment hands the target to the owner's opener or to the desktop. The system facts are
 * gathered and formatted again at construction, whenever the captions change, and each time the
 * dialog is shown.
 */
#include "widgets/aboutbox.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "platform/codepage.h"
#include "ui_aboutbox.h"
#include "widgets/gradientfill.h"
#include "widgets/icons.h"
#include "widgets/sysinfo.h"
#include "widgets/qttext.h"

namespace hv {


namespace {

const QColor kText(0xff, 0xff, 0xff);
const QColor kSoftText(0xdc, 0xe8, 0xf5);
// A colour string written into each link's style attribute.
const char* const kLinkColour = "#ffe08a";

// Only WindowText is replaced; the widget's other palette roles are copied unchanged.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
}

}  // namespace

TAboutGRDBoxDlg::TAboutGRDBoxDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutGRDBoxDlg>()) {
  ui_->setupUi(this);
  // Removes the title bar's context help button.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ui_->Background->SetColors(QColor(0x0d, 0x2c, 0x5e), QColor(0x2a, 0x7c, 0xc0));
  ui_->Background->SetDirection(TGradientFill::TDirection::Horizontal);
  ui_->ImageLabel->setPixmap(DrawnIcon("registry").pixmap(56, 56));
  QFont big = ui_->ProductLabel->font();
  // Scales the form's size, for example 9 pt becomes 15.3 pt.
  big.setPointSizeF(big.pointSizeF() * 1.7);
  ui_->ProductLabel->setFont(big);
  for (QLabel* label : {ui_->ProductLabel, ui_->SystemTitleLabel}) SetTextColour(label, kText);
  for (QLabel* label : {ui_->VersionLabel, ui_->SystemInfoLabel}) SetTextColour(label, kSoftText);
  // White with alpha 110 of 255, so the rule shows fainter than the labels.
  SetTextColour(ui_->Rule, QColor(255, 255, 255, 110));
  connect(ui_->ButOk, &QPushButton::clicked, this, &QDialog::accept);
  // Fills the system block at once, using the captions factLabels_ holds before
  // SetSystemFactLabels is called.
  RefreshSystemInfo();
}

TAboutGRDBoxDlg::~TAboutGRDBoxDlg() = default;

void TAboutGRDBoxDlg::SetCaption(const std::string& text) { setWindowTitle(ToQt(text)); }

void TAboutGRDBoxDlg::SetProductName(const std::string& text) { ui_->ProductLabel->setText(ToQt(text)); }

void TAboutGRDBoxDlg::SetVersion(const std::string& text) { ui_->VersionLabel->setText(ToQt(text)); }

void TAboutGRDBoxDlg::SetSystemInfoTitle(const std::string& text) { ui_->SystemTitleLabel->setText(ToQt(text)); }

void TAboutGRDBoxDlg::SetSystemFactLabels(const TSystemFactLabels& labels) {
  // The captions are stored already converted, so each later refresh formats with them directly.
  factLabels_ = {AnsiToUtf8(labels.os),          AnsiToUtf8(labels.version),
                 AnsiToUtf8(labels.processor),   AnsiToUtf8(labels.totalMemory),
                 AnsiToUtf8(labels.availableMemory), AnsiToUtf8(labels.freeOn)};
  // Refreshes at once so new captions, such as those after a language switch, show without waiting
  // for the next show.
  RefreshSystemInfo();
}

void TAboutGRDBoxDlg::SetOkText(const std::string& text) { ui_->ButOk->setText(ToQt(text)); }

std::string TAboutGRDBoxDlg::ProductName() const { return FromQt(ui_->ProductLabel->text()); }

std::string TAboutGRDBoxDlg::Version() const { return FromQt(ui_->VersionLabel->text()); }

void TAboutGRDBoxDlg::SetComments(const std::vector<TCommentLine>& lines) {
  comments_ = lines;
  // Labels from an earlier call are deleted first, so repeated calls do not stack up duplicate
  // lines.
  for (QLabel* label : commentLabels_) delete label;
  commentLabels_.clear();
  for (std::size_t i = 0; i < comments_.size(); ++i) {
    const TCommentLine& line = comments_[i];
    // The labels are children of Background, so the dialog owns them; commentLabels_ keeps them
    // only to delete them on the next call.
    auto* label = new QLabel(ui_->Background);
    label->setObjectName("CommentLabel");
    // Plain text by default, so a plain line containing < or & shows literally.
    label->setTextFormat(Qt::PlainText);
    SetTextColour(label, kSoftText);
    const QString text = ToQt(line.text);
    if (line.target.empty()) {
      label->setText(text);
    } else {
      // The link names the line, not the target, so no target text needs
      // escaping for the label's markup.
      label->setTextFormat(Qt::RichText);
      // The href is only "#" and the line's number, for example "#2" for the third line; the
      // visible text is HTML-escaped because the label is now rich text.
      label->setText(QString("<a href=\"#%1\" style=\"color:%2\">%3</a>")
                         .arg(i)
                         .arg(kLinkColour)
                         .arg(text.toHtmlEscaped()));
      label->setToolTip(ToQt(line.target));
      label->setCursor(Qt::PointingHandCursor);
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      const int index = static_cast<int>(i);
      // The slot ignores the href and uses the captured index.
      connect(label, &QLabel::linkActivated, this, [this, index](const QString&) { OpenComment(index); });
    }
    ui_->commentLayout->addWidget(label);
    commentLabels_.push_back(label);
  }
}

void TAboutGRDBoxDlg::OpenComment(int index) {
  // Indexes out of range and lines without a target are ignored, so a call with a stale index does
  // nothing.
  if (index < 0 || index >= static_cast<int>(comments_.size())) return;
  const std::string& target = comments_[static_cast<std::size_t>(index)].target;
  if (target.empty()) return;
  // The owner's opener takes precedence; without one, QUrl::fromUserInput also accepts targets
  // that lack a scheme.
  if (opener_)
    opener_(target);
  else
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQt(target)));
}

void TAboutGRDBoxDlg::RefreshSystemInfo() {
  // The formatted lines are kept, so SystemInfoLines returns exactly the text the label shows.
  systemLines_ = FormatSystemFacts(GatherSystemFacts(), factLabels_);
  QStringList shown;
  for (const std::string& line : systemLines_) shown << QString::fromStdString(line);
  // All facts go into a single label, one per line.
  ui_->SystemInfoLabel->setText(shown.join('\n'));
}

void TAboutGRDBoxDlg::showEvent(QShowEvent* event) {
  // Gathered again before the base class shows the dialog, so the figures are current each time it
  // opens.
  RefreshSystemInfo();
  QDialog::showEvent(event);
}

}  // namespace hv
