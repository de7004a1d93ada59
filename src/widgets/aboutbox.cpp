#include "widgets/aboutbox.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "widgets/gradientfill.h"
#include "widgets/icons.h"
#include "widgets/sysinfo.h"
#include "widgets/qttext.h"

namespace hv {


namespace {

const QColor kText(0xff, 0xff, 0xff);
const QColor kSoftText(0xdc, 0xe8, 0xf5);
const char* const kLinkColour = "#ffe08a";

QLabel* NewLabel(QWidget* parent, const char* name, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TAboutGRDBoxDlg::TAboutGRDBoxDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutGRDBoxDlg");
  setWindowTitle("About");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  Background = new TGradientFill(QColor(0x0d, 0x2c, 0x5e), QColor(0x2a, 0x7c, 0xc0),
                                 TGradientFill::TDirection::Horizontal, this);
  outer->addWidget(Background);

  auto* page = new QVBoxLayout(Background);
  page->setContentsMargins(20, 18, 20, 14);
  page->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  ImageLabel = new QLabel(Background);
  ImageLabel->setObjectName("ImageLabel");
  ImageLabel->setPixmap(DrawnIcon("registry").pixmap(56, 56));
  ImageLabel->setAlignment(Qt::AlignTop);
  head->addWidget(ImageLabel);

  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  ProductLabel = NewLabel(Background, "ProductLabel", kText);
  QFont big = ProductLabel->font();
  big.setPointSizeF(big.pointSizeF() * 1.7);
  big.setBold(true);
  ProductLabel->setFont(big);
  lines->addWidget(ProductLabel);
  VersionLabel = NewLabel(Background, "VersionLabel", kSoftText);
  lines->addWidget(VersionLabel);
  commentLayout_ = new QVBoxLayout;
  commentLayout_->setSpacing(2);
  commentLayout_->setContentsMargins(0, 6, 0, 0);
  lines->addLayout(commentLayout_);
  lines->addStretch(1);
  head->addLayout(lines, 1);
  page->addLayout(head);

  auto* rule = new QFrame(Background);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Plain);
  QPalette rulePal = rule->palette();
  rulePal.setColor(QPalette::WindowText, QColor(255, 255, 255, 110));
  rule->setPalette(rulePal);
  page->addWidget(rule);

  SystemTitleLabel = NewLabel(Background, "SystemTitleLabel", kText);
  QFont bold = SystemTitleLabel->font();
  bold.setBold(true);
  SystemTitleLabel->setFont(bold);
  SystemTitleLabel->setText("System information");
  page->addWidget(SystemTitleLabel);
  SystemInfoLabel = NewLabel(Background, "SystemInfoLabel", kSoftText);
  SystemInfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SystemInfoLabel->setMinimumWidth(420);
  SystemInfoLabel->setWordWrap(true);
  page->addWidget(SystemInfoLabel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButOk = new QPushButton("OK", Background);
  ButOk->setObjectName("ButOk");
  ButOk->setDefault(true);
  connect(ButOk, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(ButOk);
  page->addLayout(buttons);

  RefreshSystemInfo();
}

void TAboutGRDBoxDlg::SetCaption(const std::string& text) { setWindowTitle(ToQt(text)); }

void TAboutGRDBoxDlg::SetProductName(const std::string& text) { ProductLabel->setText(ToQt(text)); }

void TAboutGRDBoxDlg::SetVersion(const std::string& text) { VersionLabel->setText(ToQt(text)); }

void TAboutGRDBoxDlg::SetSystemInfoTitle(const std::string& text) { SystemTitleLabel->setText(ToQt(text)); }

std::string TAboutGRDBoxDlg::ProductName() const { return FromQt(ProductLabel->text()); }

std::string TAboutGRDBoxDlg::Version() const { return FromQt(VersionLabel->text()); }

void TAboutGRDBoxDlg::SetComments(const std::vector<TCommentLine>& lines) {
  comments_ = lines;
  for (QLabel* label : CommentLabels) delete label;
  CommentLabels.clear();
  for (std::size_t i = 0; i < comments_.size(); ++i) {
    const TCommentLine& line = comments_[i];
    QLabel* label = NewLabel(Background, "CommentLabel", kSoftText);
    const QString text = ToQt(line.text);
    if (line.target.empty()) {
      label->setText(text);
    } else {
      // The link names the line, not the target, so no target text needs
      // escaping for the label's markup.
      label->setTextFormat(Qt::RichText);
      label->setText(QString("<a href=\"#%1\" style=\"color:%2\">%3</a>")
                         .arg(i)
                         .arg(kLinkColour)
                         .arg(text.toHtmlEscaped()));
      label->setToolTip(ToQt(line.target));
      label->setCursor(Qt::PointingHandCursor);
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      const int index = static_cast<int>(i);
      connect(label, &QLabel::linkActivated, this, [this, index](const QString&) { OpenComment(index); });
    }
    commentLayout_->addWidget(label);
    CommentLabels.push_back(label);
  }
}

void TAboutGRDBoxDlg::OpenComment(int index) {
  if (index < 0 || index >= static_cast<int>(comments_.size())) return;
  const std::string& target = comments_[static_cast<std::size_t>(index)].target;
  if (target.empty()) return;
  if (opener_)
    opener_(target);
  else
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQt(target)));
}

void TAboutGRDBoxDlg::RefreshSystemInfo() {
  systemLines_ = FormatSystemFacts(GatherSystemFacts());
  QStringList shown;
  for (const std::string& line : systemLines_) shown << QString::fromStdString(line);
  SystemInfoLabel->setText(shown.join('\n'));
}

void TAboutGRDBoxDlg::showEvent(QShowEvent* event) {
  RefreshSystemInfo();
  QDialog::showEvent(event);
}

}  // namespace hv
