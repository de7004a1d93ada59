// Qt's own texts in the pack's language, with Qt's translations as the
// system installs them (Debian package qt6-translations-l10n).
#include "shell/qttranslations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>

#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

// What a standard Cancel button reads now.
QString CancelText() {
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

class QtTranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    if (!QFileInfo::exists(TQtTranslations().folder + "/qtbase_de.qm"))
      GTEST_SKIP() << "Qt's German translation is not installed (qt6-translations-l10n)";
  }
};

TEST_F(QtTranslationsTest, StandardButtonsFollowThePacksLanguage) {
  {
    TQtTranslations qt;
    const struct {
      const char* language;
      const char* cancel;
      const char* file;  // the translation in use, by name
    } cases[] = {
        {"de-DE", "Abbrechen", "qtbase_de.qm"}, {"en-US", "Cancel", ""},        {"de", "Abbrechen", "qtbase_de.qm"},
        {"", "Cancel", ""},                     {"de-AT", "Abbrechen", "qtbase_de.qm"},
    };
    for (const auto& c : cases) {
      EXPECT_TRUE(qt.Use(c.language)) << c.language;
      EXPECT_EQ(CancelText(), c.cancel) << c.language;
      EXPECT_EQ(QFileInfo(qt.File()).fileName(), c.file) << c.language;
    }
    ASSERT_TRUE(qt.Use("de-DE"));
  }
  // Gone with its owner.
  EXPECT_EQ(CancelText(), "Cancel");
}

TEST_F(QtTranslationsTest, AMissingTranslationLeavesQtEnglish) {
  test::TTempDir empty;
  TQtTranslations qt;
  ASSERT_TRUE(qt.Use("de-DE"));
  qt.folder = QString::fromStdString(empty.path().string());
  EXPECT_FALSE(qt.Use("de-DE"));
  EXPECT_EQ(CancelText(), "Cancel");
  EXPECT_TRUE(qt.File().isEmpty());
}

}  // namespace
}  // namespace hv
