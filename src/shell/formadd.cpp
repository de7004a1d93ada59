// TFormAdd: the entry editor dialog.
#include "shell/formadd.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextCursor>
#include <algorithm>

#include "core/textrules.h"
#include "lang/lang.h"
#include "lang/textnumbers.h"
#include "shell/interfacetexts.h"
#include "shell/lkcombobox.h"
#include "ui_formadd.h"
#include "widgets/qttext.h"
#include "widgets/resizer.h"

namespace hv {

namespace {

// The type buttons are the registry's own names, never translated.
constexpr TInterfaceText kTexts[] = {
    {"Label1", kTxtNewTheme},
    {"Label2", kTxtRegistryKey},
    {"Label3", kTxtComment},
    {"Label4", kTxtRootKey},
    {"Label5", kTxtEditorParameter},
    {"Label6", kTxtBlankForDefault},
    {"GBoxType", kTxtTypeGroup, TTextRole::Framed},
    {"ButOk", kTxtOk},
    {"ButCancel", kTxtCancel},
    {"ChBoxIsNode", kTxtAsEmptyNode},
    {"GBSystem", kTxtSystem, TTextRole::Framed},
    {"LabelV", kTxtVersion},
};

// ANSI characters a memo character takes in the comment: a line break is CR LF.
std::size_t CommentWeight(const QString& text) {
  std::size_t n = 0;
  for (const QChar c : text)
    if (c == QChar('\n')) ++n;
  return FromQt(text).size() + n;
}
}  // namespace

TFormAdd::TFormAdd(const TLang& lang, TDialogs& dialogs, std::string programDir, std::string outputDir,
                   TEntryEditorSource source, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormAdd>()),
      lang_(lang),
      dialogs_(dialogs),
      programDir_(std::move(programDir)),
      outputDir_(std::move(outputDir)),
      source_(std::move(source)) {
  FormCreate();
}

TFormAdd::~TFormAdd() = default;

void TFormAdd::FormCreate() {
  // The controls stand by coordinates on the designed client area (formadd.ui);
  // Resizer2 keeps them in proportion when the dialog is resized.
  ui_->setupUi(this);
  QFont small = ui_->Label6->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  ui_->Label6->setFont(small);
  Resizer2 = new TResizer(this);
  Resizer2->setObjectName("Resizer2");
  resize(kClientWidth, kClientHeight);

  setWindowTitle(ToQt("Hivetrimmer - " + lang_.InterfaceText(kTxtEntryEditorCaption)));
  ApplyInterfaceTexts(*this, kTexts, [this](int k) { return ToQt(lang_.InterfaceText(k)); });

  // The proportions are those of the design. The dialog never gets smaller
  // than its texts need, and opens larger when the pack's texts need more.
  Resizer2->Attach(this, true);
  const QSize readable = Resizer2->SmallestReadableSize();
  setMinimumSize(readable);
  resize(size().expandedTo(readable));

  connect(ui_->ButOk, &QPushButton::clicked, this, &TFormAdd::ButOkClick);
  connect(ui_->ButCancel, &QPushButton::clicked, this, &TFormAdd::ButCancelClick);
  connect(ui_->ChBoxIsNode, &QCheckBox::toggled, this, &TFormAdd::ChBoxIsNodeClick);
  connect(ui_->MemoComment, &QPlainTextEdit::textChanged, this, &TFormAdd::KeepCommentWithinLimit);
}

void TFormAdd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFormAdd::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the editor: only Cancel and the close box do.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return;
  QDialog::keyPressEvent(event);
}

void TFormAdd::FormShow() {
  // 1. Beside the main window: 100 pixels right of its left edge, level with its top.
  if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) move(main->x() + 100, main->y());

  // 2. Nothing accepted yet; every control enabled.
  accepted_ = false;
  ui_->ChBoxIsNode->setChecked(false);
  ChBoxIsNodeClick();

  // 3. The root keys, the first selected.
  ui_->ComboBoxRtKey->clear();
  for (const char* name : kEditorRootKeys) ui_->ComboBoxRtKey->addItem(name);
  ui_->ComboBoxRtKey->setCurrentIndex(0);

  // 4.
  ui_->LVersion->setText(ToQt(Version));

  // 5. The known keys.
  keyList_.LoadMerged(programDir_ + kKeyListFileName, KeyListFile());
  ui_->ComboBoxKey->clear();
  for (const std::string& key : keyList_.Items) ui_->ComboBoxKey->addItem(ToQt(key));

  // 6.-10. The fields from the incoming Theme and what the main window shows.
  ui_->EditThm->setText(ToQt(Theme));
  const TEntryEditorStart start = EntryEditorStart(Theme, source_);
  ui_->ComboBoxRtKey->setCurrentIndex(static_cast<int>(start.RootKeyIndex));
  // Set by the program: no completion.
  ui_->ComboBoxKey->setCurrentIndex(-1);
  ui_->ComboBoxKey->setEditText(ToQt(source_.Key));
  ui_->EditPar->setText(ToQt(source_.Parameter));
  for (QRadioButton* b : {ui_->RBString, ui_->RBBinary, ui_->RBInteger}) {
    // Exclusive buttons refuse to be all cleared unless told.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  if (start.Kind == rvkString)
    ui_->RBString->setChecked(true);
  else if (start.Kind == rvkBinary)
    ui_->RBBinary->setChecked(true);
  else if (start.Kind == rvkInteger)
    ui_->RBInteger->setChecked(true);
  ui_->ChB95->setChecked(start.Systems & sysWin95);
  ui_->ChB98->setChecked(start.Systems & sysWin98);
  ui_->ChBNT4->setChecked(start.Systems & sysNT4);
  ui_->ChB2000->setChecked(start.Systems & sysWin2000);

  // 11.
  ui_->MemoComment->setPlainText(ToQt(CommentToMemo(start.Comment)));

  // 12.
  ui_->EditThm->setFocus();
}

void TFormAdd::ChBoxIsNodeClick() {
  const bool entry = !ui_->ChBoxIsNode->isChecked();
  ui_->ComboBoxRtKey->setEnabled(entry);
  ui_->ComboBoxKey->setEnabled(entry);
  ui_->GBoxType->setEnabled(entry);
  ui_->EditPar->setEnabled(entry);
}

void TFormAdd::KeepCommentWithinLimit() {
  if (limitingComment_) return;
  const QString text = ui_->MemoComment->toPlainText();
  std::size_t weight = CommentWeight(text);
  if (weight <= kMemoCommentLimit) return;
  // The memo takes no more than the comment holds: what went past the end
  // is dropped, as typed or pasted text that does not fit.
  limitingComment_ = true;
  QTextCursor cursor = ui_->MemoComment->textCursor();
  qsizetype end = std::min<qsizetype>(cursor.position(), text.size());
  qsizetype begin = end;
  while (begin > 0 && weight > kMemoCommentLimit) {
    qsizetype from = begin - 1;
    if (from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate()) --from;
    weight -= CommentWeight(text.mid(from, begin - from));
    begin = from;
  }
  if (weight > kMemoCommentLimit) {
    // Nothing before the cursor left to drop: cut the end instead.
    begin = end = text.size();
    while (begin > 0 && weight > kMemoCommentLimit) {
      --begin;
      weight -= CommentWeight(text.mid(begin, 1));
    }
  }
  cursor.setPosition(static_cast<int>(begin));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  ui_->MemoComment->setTextCursor(cursor);
  limitingComment_ = false;
}

void TFormAdd::ButOkClick() {
  TEntryEditorFields fields;
  fields.Theme = FromQt(ui_->EditThm->text());
  fields.IsNode = ui_->ChBoxIsNode->isChecked();
  fields.Version = FromQt(ui_->LVersion->text());
  fields.RootKey = FromQt(ui_->ComboBoxRtKey->currentText());
  fields.Key = FromQt(ui_->ComboBoxKey->currentText());
  fields.Parameter = FromQt(ui_->EditPar->text());
  fields.String = ui_->RBString->isChecked();
  fields.Binary = ui_->RBBinary->isChecked();
  fields.Systems =
      static_cast<uint8_t>((ui_->ChB95->isChecked() ? sysWin95 : 0) | (ui_->ChB98->isChecked() ? sysWin98 : 0) |
                           (ui_->ChBNT4->isChecked() ? sysNT4 : 0) | (ui_->ChB2000->isChecked() ? sysWin2000 : 0));
  fields.Comment = MemoToComment(FromQt(ui_->MemoComment->toPlainText()));

  std::optional<TRegItem> record = BuildEntryRecord(fields);
  // A missing caption, key or comment keeps the dialog open for it.
  if (!record) {
    ShowMissingField(MissingEntryField(fields));
    return;
  }

  if (!fields.IsNode) {
    // A key not known yet joins the list for the next time.
    std::string error;
    if (!keyList_.AddAndSave(fields.Key, KeyListFile(), &error)) {
      dialogs_.ShowError(CutMessage("Cannot create file " + error));
      return;
    }
  }
  result_ = std::move(*record);
  accepted_ = true;
  accept();
}

void TFormAdd::ShowMissingField(TEntryEditorField field) {
  const struct {
    TEntryEditorField field;
    int message;
    QWidget* control;
  } fields[] = {{TEntryEditorField::Theme, kMsgCaptionMissing, ui_->EditThm},
                {TEntryEditorField::Key, kMsgEntryKeyMissing, ui_->ComboBoxKey},
                {TEntryEditorField::Comment, kMsgCommentMissing, ui_->MemoComment}};
  for (const auto& f : fields) {
    if (f.field != field) continue;
    dialogs_.MessageBox(TMsgKind::Warning, lang_.MessageText(f.message), TMsgButtons::Ok);
    f.control->setFocus();
  }
}

void TFormAdd::ButCancelClick() { reject(); }

}  // namespace hv
