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
#include "shell/lkcombobox.h"
#include "widgets/qttext.h"
#include "widgets/resizer.h"

namespace hv {

namespace {
// ANSI characters a memo character takes in the comment: a line break is CR LF.
std::size_t CommentWeight(const QString& text) {
  std::size_t n = 0;
  for (const QChar c : text)
    if (c == QChar('\n')) ++n;
  return FromQt(text).size() + n;
}
}  // namespace

TFormAdd::TFormAdd(const TLang& lang, TDialogs& dialogs, std::string programDir, std::string outputDir,
                   TEntryEditorSource source,
                   QWidget* parent)
    : QDialog(parent), lang_(lang), dialogs_(dialogs), programDir_(std::move(programDir)),
      outputDir_(std::move(outputDir)),
      source_(std::move(source)) {
  FormCreate();
}

TFormAdd::~TFormAdd() = default;

void TFormAdd::CreateControls() {
  setObjectName("FormAdd");
  // The controls are placed by coordinates on the designed client area;
  // Resizer2 keeps them in proportion when the dialog is resized.
  auto label = [this](const char* name, const char* text, QWidget* parent, QRect at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
  };

  Label1 = label("Label1", "New theme:", this, {8, 6, 180, 16});
  LabelV = label("LabelV", "Version:", this, {226, 6, 60, 16});
  LabelV->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LVersion = label("LVersion", "", this, {290, 6, 64, 16});
  EditThm = new QLineEdit(this);
  EditThm->setObjectName("EditThm");
  EditThm->setGeometry(8, 22, 346, 22);

  ChBoxIsNode = new QCheckBox("As an empty node", this);
  ChBoxIsNode->setObjectName("ChBoxIsNode");
  ChBoxIsNode->setGeometry(8, 48, 346, 20);

  Label4 = label("Label4", "Root key:", this, {8, 72, 346, 16});
  ComboBoxRtKey = new QComboBox(this);  // a drop-down list: no free text
  ComboBoxRtKey->setObjectName("ComboBoxRtKey");
  ComboBoxRtKey->setGeometry(8, 88, 346, 22);

  Label2 = label("Label2", "Registry key:", this, {8, 114, 346, 16});
  ComboBoxKey = new TLkComboBox(this);
  ComboBoxKey->setObjectName("ComboBoxKey");
  ComboBoxKey->setGeometry(8, 130, 346, 22);
  ComboBoxKey->Complete = true;
  ComboBoxKey->MinLengthComplete = 0;

  Label5 = label("Label5", "Parameter:", this, {8, 156, 346, 16});
  EditPar = new QLineEdit(this);
  EditPar->setObjectName("EditPar");
  EditPar->setGeometry(8, 172, 346, 22);
  Label6 = label("Label6", "(leave it field blank for (Default) parameter)", this, {8, 195, 346, 14});
  QFont small = Label6->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Label6->setFont(small);

  GBoxType = new QGroupBox(" Type ", this);
  GBoxType->setObjectName("GBoxType");
  GBoxType->setGeometry(8, 212, 170, 84);
  RBString = new QRadioButton("String", GBoxType);
  RBString->setObjectName("RBString");
  RBString->setGeometry(10, 18, 150, 20);
  RBBinary = new QRadioButton("Binary", GBoxType);
  RBBinary->setObjectName("RBBinary");
  RBBinary->setGeometry(10, 38, 150, 20);
  RBInteger = new QRadioButton("Integer (DWORD)", GBoxType);
  RBInteger->setObjectName("RBInteger");
  RBInteger->setGeometry(10, 58, 150, 20);

  GBSystem = new QGroupBox(" System ", this);
  GBSystem->setObjectName("GBSystem");
  GBSystem->setGeometry(184, 212, 170, 84);
  ChB95 = new QCheckBox("Win95", GBSystem);
  ChB95->setObjectName("ChB95");
  ChB95->setGeometry(10, 24, 74, 20);
  ChB98 = new QCheckBox("Win98", GBSystem);
  ChB98->setObjectName("ChB98");
  ChB98->setGeometry(10, 50, 74, 20);
  ChBNT4 = new QCheckBox("NT4", GBSystem);
  ChBNT4->setObjectName("ChBNT4");
  ChBNT4->setGeometry(88, 24, 78, 20);
  ChB2000 = new QCheckBox("Win2000", GBSystem);
  ChB2000->setObjectName("ChB2000");
  ChB2000->setGeometry(88, 50, 78, 20);

  Label3 = label("Label3", "Comment", this, {8, 300, 346, 16});
  MemoComment = new QPlainTextEdit(this);
  MemoComment->setObjectName("MemoComment");
  MemoComment->setGeometry(8, 316, 346, 46);
  MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoComment->setTabChangesFocus(true);

  ButOk = new QPushButton("Ok", this);
  ButOk->setObjectName("ButOk");
  ButOk->setGeometry(196, 368, 76, 24);
  ButCancel = new QPushButton("Cancel", this);
  ButCancel->setObjectName("ButCancel");
  ButCancel->setGeometry(278, 368, 76, 24);
  // Neither button answers Enter or Escape.
  for (QPushButton* b : {ButOk, ButCancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  Resizer2 = new TResizer(this);
  Resizer2->setObjectName("Resizer2");
}

void TFormAdd::FormCreate() {
  CreateControls();
  resize(kClientWidth, kClientHeight);
  // The first resize event (with the first layout) records the proportions.
  Resizer2->Attach(this, false);

  auto I = [this](int k) { return ToQt(lang_.InterfaceText(k)); };
  setWindowTitle(ToQt("Hivetrimmer - " + lang_.InterfaceText(kTxtEntryEditorCaption)));
  Label1->setText(I(kTxtNewTheme));
  Label2->setText(I(kTxtRegistryKey));
  Label3->setText(I(kTxtComment));
  Label4->setText(I(kTxtRootKey));
  Label5->setText(I(kTxtEditorParameter));
  Label6->setText(I(kTxtBlankForDefault));
  GBoxType->setTitle(" " + I(kTxtTypeGroup) + " ");
  ButOk->setText(I(kTxtOk));
  ButCancel->setText(I(kTxtCancel));
  ChBoxIsNode->setText(I(kTxtAsEmptyNode));
  GBSystem->setTitle(" " + I(kTxtSystem) + " ");
  LabelV->setText(I(kTxtVersion));
  // The type buttons are the registry's own names, never translated.

  connect(ButOk, &QPushButton::clicked, this, &TFormAdd::ButOkClick);
  connect(ButCancel, &QPushButton::clicked, this, &TFormAdd::ButCancelClick);
  connect(ChBoxIsNode, &QCheckBox::toggled, this, &TFormAdd::ChBoxIsNodeClick);
  connect(MemoComment, &QPlainTextEdit::textChanged, this, &TFormAdd::KeepCommentWithinLimit);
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
  ChBoxIsNode->setChecked(false);
  ChBoxIsNodeClick();

  // 3. The root keys, the first selected.
  ComboBoxRtKey->clear();
  for (const char* name : kEditorRootKeys) ComboBoxRtKey->addItem(name);
  ComboBoxRtKey->setCurrentIndex(0);

  // 4.
  LVersion->setText(ToQt(Version));

  // 5. The known keys.
  keyList_.LoadMerged(programDir_ + kKeyListFileName, KeyListFile());
  ComboBoxKey->clear();
  for (const std::string& key : keyList_.Items) ComboBoxKey->addItem(ToQt(key));

  // 6.-10. The fields from the incoming Theme and what the main window shows.
  EditThm->setText(ToQt(Theme));
  const TEntryEditorStart start = EntryEditorStart(Theme, source_);
  ComboBoxRtKey->setCurrentIndex(static_cast<int>(start.RootKeyIndex));
  // Set by the program: no completion.
  ComboBoxKey->setCurrentIndex(-1);
  ComboBoxKey->setEditText(ToQt(source_.Key));
  EditPar->setText(ToQt(source_.Parameter));
  for (QRadioButton* b : {RBString, RBBinary, RBInteger}) {
    // Exclusive buttons refuse to be all cleared unless told.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  if (start.Kind == rvkString) RBString->setChecked(true);
  else if (start.Kind == rvkBinary) RBBinary->setChecked(true);
  else if (start.Kind == rvkInteger) RBInteger->setChecked(true);
  ChB95->setChecked(start.Systems & sysWin95);
  ChB98->setChecked(start.Systems & sysWin98);
  ChBNT4->setChecked(start.Systems & sysNT4);
  ChB2000->setChecked(start.Systems & sysWin2000);

  // 11.
  MemoComment->setPlainText(ToQt(CommentToMemo(start.Comment)));

  // 12.
  EditThm->setFocus();
}

void TFormAdd::ChBoxIsNodeClick() {
  const bool entry = !ChBoxIsNode->isChecked();
  ComboBoxRtKey->setEnabled(entry);
  ComboBoxKey->setEnabled(entry);
  GBoxType->setEnabled(entry);
  EditPar->setEnabled(entry);
}

void TFormAdd::KeepCommentWithinLimit() {
  if (limitingComment_) return;
  const QString text = MemoComment->toPlainText();
  std::size_t weight = CommentWeight(text);
  if (weight <= kMemoCommentLimit) return;
  // The memo takes no more than the comment holds: what went past the end
  // is dropped, as typed or pasted text that does not fit.
  limitingComment_ = true;
  QTextCursor cursor = MemoComment->textCursor();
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
  MemoComment->setTextCursor(cursor);
  limitingComment_ = false;
}

void TFormAdd::ButOkClick() {
  TEntryEditorFields fields;
  fields.Theme = FromQt(EditThm->text());
  fields.IsNode = ChBoxIsNode->isChecked();
  fields.Version = FromQt(LVersion->text());
  fields.RootKey = FromQt(ComboBoxRtKey->currentText());
  fields.Key = FromQt(ComboBoxKey->currentText());
  fields.Parameter = FromQt(EditPar->text());
  fields.String = RBString->isChecked();
  fields.Binary = RBBinary->isChecked();
  fields.Systems = static_cast<uint8_t>((ChB95->isChecked() ? sysWin95 : 0) | (ChB98->isChecked() ? sysWin98 : 0) |
                                        (ChBNT4->isChecked() ? sysNT4 : 0) | (ChB2000->isChecked() ? sysWin2000 : 0));
  fields.Comment = MemoToComment(FromQt(MemoComment->toPlainText()));

  std::optional<TRegItem> record = BuildEntryRecord(fields);
  // A missing caption, key or comment keeps the dialog open for it.
  if (!record) return;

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

void TFormAdd::ButCancelClick() { reject(); }

}  // namespace hv
