// The program in each shipped language, on real widgets offscreen: a tour of
// the main window (menus, pop-up menus, tool bar hints) and every dialog it
// opens. In German no text may stay as it is in English, unless it is one of
// the few words both languages share; pictures of the main window, the entry
// editor and the configuration dialog go to the build folder's screenshots/.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "registry/ntregistry.h"
#include "settings/startuppassword.h"
#include "shell/finddialog.h"
#include "shell/formadd.h"
#include "shell/formconfig.h"
#include "shell/mainform.h"
#include "shell/qtdialogs.h"
#include "widgets/aboutbox.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Every text a window shows, by where it stands ("window:object path#kind").
using TTexts = std::map<std::string, QString>;

// The object's names from root down; an object without a name by its kind
// and its place among its siblings of that kind.
std::string Where(const QObject* object, const QObject* root) {
  std::string path;
  for (const QObject* o = object; o; o = o->parent()) {
    QString name = o->objectName();
    if (name.isEmpty()) {
      int index = 0;
      if (o->parent())
        for (const QObject* sibling : o->parent()->children()) {
          if (sibling == o) break;
          if (sibling->metaObject() == o->metaObject()) ++index;
        }
      name = QString("%1[%2]").arg(o->metaObject()->className()).arg(index);
    }
    path = name.toStdString() + (path.empty() ? "" : "/" + path);
    if (o == root) break;
  }
  return path;
}

// The captions, titles and hints of root and everything in it.
void Collect(const std::string& window, QObject& root, TTexts& out) {
  // Fields that show the catalogue's own data, not interface texts.
  static const std::set<QString> kData = {"StatusPanel1", "LSystem"};
  auto put = [&](const QObject* o, const char* kind, const QString& text) {
    if (!text.trimmed().isEmpty() && !kData.count(o->objectName()))
      out[window + ":" + Where(o, &root) + "#" + kind] = text;
  };
  QList<QObject*> objects = root.findChildren<QObject*>();
  objects.prepend(&root);
  for (const QObject* o : objects) {
    if (const auto* w = qobject_cast<const QWidget*>(o)) {
      if (w->isWindow()) put(w, "title", w->windowTitle());
      put(w, "tip", w->toolTip());
      if (const auto* label = qobject_cast<const QLabel*>(w)) put(w, "text", label->text());
      if (const auto* group = qobject_cast<const QGroupBox*>(w)) put(w, "title", group->title());
      if (const auto* menu = qobject_cast<const QMenu*>(w)) put(w, "title", menu->title());
      // A tool button of an action shows the action's texts, taken there.
      const auto* tool = qobject_cast<const QToolButton*>(w);
      if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !(tool && tool->defaultAction()))
        put(w, "text", button->text());
    } else if (const auto* action = qobject_cast<const QAction*>(o); action && action->isVisible()) {
      put(action, "text", action->text());
      put(action, "tip", action->toolTip());
      put(action, "status", action->statusTip());
    }
  }
}

// Whether a text may read the same in both languages: words German shares
// with English, the registry's and the systems' own names, and what is no
// language at all (numbers, paths and addresses, the program's name and
// version).
bool SameInBothLanguages(QString text) {
  static const std::set<QString> kShared = {
      "OK",     "Hivetrimmer", "Version", "Status", "System", "Parameter", "String", "Binary", "Integer (DWORD)",
      "Hex",    "Win95",       "Win98",   "NT4",    "Win2000", "English", "Deutsch"};
  text.remove('&');
  text = text.trimmed();
  if (text.endsWith(':')) text.chop(1);
  static const QRegularExpression kLetter("\\p{L}");
  // Names, not language: keys, types, the product with its version and open file, paths and links.
  static const QRegularExpression kNoLanguage("^(HKEY_\\w+|REG_\\w+|Hivetrimmer( \\d+(\\.\\d+)*)?( - [^ ]+\\[\\*\\])?|Version \\d+(\\.\\d+)*|/.*|[a-z]+://.*)$");
  return kShared.count(text) || !text.contains(kLetter) || kNoLanguage.match(text).hasMatch();
}

class LanguagesTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    CopyPacks({"deutsch.lng"});
    fs::copy_file(fs::path(HV_BIN_DIR) / "default.hvt", programDir.path() / "default.hvt");
  }

  // The window started in language (chosen in the window before, as a user
  // does), at a good size, with the first entry of the catalogue selected.
  void StartIn(const char* language) {
    {
      auto chooser = Create();
      QAction* item = nullptr;
      for (QAction* a : Widget<QMenu>(*chooser, "miLanguages1")->actions())
        if (a->text() == language) item = a;
      ASSERT_NE(item, nullptr) << language;
      chooser->LanguageItemClick(item);
    }
    form = Create();
    ASSERT_TRUE(form->FormShow());
    dialogs.messages.clear();
    ASSERT_NE(ShowFirstEntry(*form), nullptr);
  }

  // The entry editor as "Change" opens it on the selected entry; act sees it
  // shown, then it is cancelled.
  void WithEntryEditor(const std::function<void(TFormAdd&)>& act) {
    bool shown = false;
    form->EntryEditorHook = [&](TFormAdd& editor) {
      shown = true;
      QApplication::processEvents();
      act(editor);
      Widget<QPushButton>(editor, "ButCancel")->click();
    };
    Widget<QAction>(*form, "MenuItemCh")->trigger();
    form->EntryEditorHook = nullptr;
    EXPECT_TRUE(shown);
  }

  // The start-up password prompt as the program shows it, with the texts
  // the window gives it (a start with the password switched on).
  void WithPasswordPrompt(const char* language, const std::function<void(QDialog&)>& act) {
    {
      TNTRegistry machine;
      machine.SetRootKey(kHKEY_LOCAL_MACHINE);
      ASSERT_TRUE(machine.OpenKey(kPasswordKey, false));
      machine.WriteInteger(kPasswordSwitchName, kPasswordOn);
    }
    dialogs.passwordAnswers.push_back(std::nullopt);
    auto locked = Create();
    EXPECT_FALSE(locked->FormShow()) << language;
    const std::string texts = dialogs.passwordPromptText;  // "caption|prompt"
    const std::size_t bar = texts.find('|');
    ASSERT_NE(bar, std::string::npos);
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        shown = true;
        act(*prompt);
        prompt->reject();
      }
    });
    TQtDialogs qtDialogs(locked.get());
    EXPECT_FALSE(qtDialogs.AskPassword(texts.substr(0, bar), texts.substr(bar + 1)).has_value());
    EXPECT_TRUE(shown) << language;
    TNTRegistry machine;
    machine.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kPasswordKey, false));
    machine.WriteInteger(kPasswordSwitchName, kPasswordOff);
  }

  // Every text of the window and of each dialog it opens.
  TTexts Tour(const char* language) {
    TTexts texts;
    StartIn(language);
    if (!form) return texts;
    // Each menu as it opens: some decide then what they show.
    for (QMenu* menu : form->findChildren<QMenu*>()) emit menu->aboutToShow();
    Collect("main window", *form, texts);
    WithEntryEditor([&](TFormAdd& editor) { Collect("entry editor", editor, texts); });
    {
      TFormConfig configuration(*form);  // a child of the window: gone before it
      configuration.show();
      Collect("configuration", configuration, texts);
    }
    Widget<QAction>(*form, "MIFindKey")->trigger();
    Collect("find dialog", *Widget<TFindDialog>(*form, "FindDialog1"), texts);
    Widget<TFindDialog>(*form, "FindDialog1")->close();
    auto* about = Widget<TAboutGRDBoxDlg>(*form, "AboutBox");
    about->show();
    Collect("about box", *about, texts);
    about->close();
    WithPasswordPrompt(language, [&](QDialog& prompt) { Collect("password prompt", prompt, texts); });
    form.reset();
    return texts;
  }
};

TEST_F(LanguagesTest, NoTextOfAnyWindowStaysEnglishInGerman) {
  const TTexts english = Tour("English");
  const TTexts german = Tour("Deutsch");
  ASSERT_GT(english.size(), 250u);  // the tour reached every window
  int compared = 0;
  for (const auto& [where, text] : german) {
    const auto same = english.find(where);
    if (same == english.end()) continue;
    ++compared;
    if (same->second == text && !SameInBothLanguages(text)) ADD_FAILURE() << where << " reads \"" << FromQt(text) << "\"";
  }
  EXPECT_GT(compared, 250);
}

TEST_F(LanguagesTest, ScreenshotsInEachLanguage) {
  const fs::path folder = fs::path(HV_BIN_DIR).parent_path() / "screenshots";
  fs::create_directories(folder);
  auto save = [&](QWidget& window, const std::string& name) {
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.size(), window.size()) << name;
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
  };
  const std::pair<const char*, const char*> languages[] = {{"English", "en"}, {"Deutsch", "de"}};
  for (const auto& [language, suffix] : languages) {
    StartIn(language);
    ASSERT_TRUE(form);
    save(*form, std::string("mainform_") + suffix);
    WithEntryEditor([&](TFormAdd& editor) { save(editor, std::string("formadd_") + suffix); });
    {
      TFormConfig configuration(*form);  // a child of the window: gone before it
      configuration.show();
      QApplication::processEvents();
      save(configuration, std::string("formconfig_") + suffix);
    }
    form.reset();
  }
}

}  // namespace
}  // namespace hv
