/*
 * Drives the modal password prompt through Qt Test. Each test schedules a callback that finds the
 * prompt once its modal loop runs, acts on its widgets by object name, and then checks what
 * RunPasswordPrompt returned. The prompt yields an optional string: a value when OK or Enter is
 * pressed, none when it is cancelled, escaped or closed.
 */
#include "shell/passworddlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/find_widget.h"

namespace hv {
namespace {

// Made once and never destroyed: tearing Qt down in the static
// destructors at exit crashes.
QApplication& App() {
  static int argc = 1;
  static char name[] = "passworddlg_test";
  static char* argv[] = {name, nullptr};
  // The QApplication is allocated and never deleted; argc and argv are static because QApplication
  // keeps references to them for its whole life.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs the prompt and lets act() answer it once it is shown modally.
std::optional<std::string> Answer(const std::function<void(TPasswordPrompt&)>& act,
                                  const std::string& caption = "Hivetrimmer password") {
  App();
  bool acted = false;
  // A zero-delay single shot runs only once the event loop turns, which first happens inside the
  // prompt's modal loop. The captured references stay valid because RunPasswordPrompt does not
  // return before the callback has run.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TPasswordPrompt*>(QApplication::activeModalWidget());
    if (!dlg) {
      ADD_FAILURE() << "no password prompt is shown";
      // Whatever modal widget is shown is closed so its loop ends and the test does not hang.
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
      return;
    }
    acted = true;
    act(*dlg);
  });
  auto result = RunPasswordPrompt(caption, "Enter password:");
  // acted proves the callback found the prompt, rather than the prompt ending some other way.
  EXPECT_TRUE(acted);
  return result;
}

TEST(PasswordPrompt, ReturnsTypedTextOnOk) {
  const auto typed = Answer([](TPasswordPrompt& dlg) {
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "Password"), "se cret");
    QTest::mouseClick(test::Widget<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
  });
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, "se cret");
}

TEST(PasswordPrompt, EnterPressesOkAndEmptyFieldGivesEmptyText) {
  const auto typed =
      Answer([](TPasswordPrompt& dlg) { QTest::keyClick(test::Widget<QLineEdit>(dlg, "Password"), Qt::Key_Return); });
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, "");
}

TEST(PasswordPrompt, TypedTextComesBackInTheAnsiCodePage) {
  const auto typed = Answer([](TPasswordPrompt& dlg) {
    // The two UTF-8 bytes set here must come back as the single byte 0xCF.
    test::Widget<QLineEdit>(dlg, "Password")->setText(QString::fromUtf8("pw\xC3\x8F"));  // "pwÏ"
    test::Widget<QPushButton>(dlg, "OKBtn")->click();
  });
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, "pw\xCF");
}

TEST(PasswordPrompt, CancelEscapeAndCloseGiveNoAnswer) {
  const std::function<void(TPasswordPrompt&)> ways[] = {
      [](TPasswordPrompt& dlg) {
        QTest::keyClicks(test::Widget<QLineEdit>(dlg, "Password"), "typed");
        test::Widget<QPushButton>(dlg, "CancelBtn")->click();
      },
      [](TPasswordPrompt& dlg) {
        QTest::keyClicks(test::Widget<QLineEdit>(dlg, "Password"), "typed");
        QTest::keyClick(test::Widget<QLineEdit>(dlg, "Password"), Qt::Key_Escape);
      },
      [](TPasswordPrompt& dlg) {
        QTest::keyClicks(test::Widget<QLineEdit>(dlg, "Password"), "typed");
        dlg.close();
      },
  };
  // Each way types text first, so no answer shows the typed text is dropped, not merely empty.
  for (const auto& way : ways) EXPECT_FALSE(Answer(way).has_value());
}

TEST(PasswordPrompt, ShowsCaptionPromptAndMaskedField) {
  // The caption argument becomes the window title and the prompt text the label. Cancel ends the
  // modal loop once the checks are done.
  Answer([](TPasswordPrompt& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Enter the password");
    EXPECT_EQ(test::Widget<QLabel>(dlg, "Label1")->text(), "Enter password:");
    EXPECT_EQ(test::Widget<QLineEdit>(dlg, "Password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(test::Widget<QLineEdit>(dlg, "Password")
                  ->style()
                  ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, test::Widget<QLineEdit>(dlg, "Password")),
              '*');
    EXPECT_EQ(test::Widget<QLineEdit>(dlg, "Password")->maxLength(), 32767);  // no limit of its own
    EXPECT_TRUE(test::Widget<QPushButton>(dlg, "OKBtn")->isDefault());
    EXPECT_EQ(dlg.size(), QSize(233, 93));
    test::Widget<QPushButton>(dlg, "CancelBtn")->click();
  }, "Enter the password");
}

}  // namespace
}  // namespace hv
