/*
 * These tests drive the about box through its setters and check the labels it builds, which are
 * found by object name. Texts go in as ANSI bytes and come out as Unicode label text; Version()
 * gives back the bytes it was given. Comment lines with a target become links: a click hands the
 * target to the injected opener, and plain lines open nothing. A further test checks the
 * system-information lines against the formats they must follow and their captions. The last test
 * shows that Execute is modal and ends with Accepted when Ok is pressed.
 */
#include "widgets/aboutbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <regex>

#include "support/find_widget.h"

namespace hv {
namespace {

using TLine = TAboutGRDBoxDlg::TCommentLine;

// The helper collects labels by their shared object name, and the tests take the order
// findChildren returns as the order of the comment lines.
std::vector<QLabel*> ShownCommentLabels(TAboutGRDBoxDlg& box) {
  std::vector<QLabel*> labels;
  for (QLabel* l : box.findChildren<QLabel*>("CommentLabel")) labels.push_back(l);
  return labels;
}

// The main window sets the texts at creation and again after a language
// switch; the second set replaces the first entirely.
TEST(AboutBox, TextsCanBeSetAndSetAgain) {
  TAboutGRDBoxDlg box;
  box.SetCaption("About Hivetrimmer");
  box.SetProductName("Hivetrimmer");
  box.SetVersion("Version 1.6.2");
  box.SetComments({{"Home page", "https://hivetrimmer.example.org/"}, {"Mail to the author", "mailto:hv@example.org"},
                   {"Freeware", ""}});
  EXPECT_EQ(box.windowTitle(), "About Hivetrimmer");
  EXPECT_EQ(test::Widget<QLabel>(box, "ProductLabel")->text(), "Hivetrimmer");
  EXPECT_EQ(test::Widget<QLabel>(box, "VersionLabel")->text(), "Version 1.6.2");
  ASSERT_EQ(ShownCommentLabels(box).size(), 3u);
  EXPECT_TRUE(ShownCommentLabels(box)[0]->text().contains("Home page"));
  EXPECT_EQ(ShownCommentLabels(box)[2]->text(), "Freeware");

  box.SetProductName("Hivetrimmer");
  // The byte \xF3 is the ANSI character. The label must show it converted to Unicode, while
  // Version() must return the same byte unchanged.
  box.SetVersion("Versi\xF3n 1.6.2");  // ANSI "ó"
  box.SetComments({{"P\xE1gina principal", "https://hivetrimmer.example.org/"}});
  EXPECT_EQ(test::Widget<QLabel>(box, "VersionLabel")->text(), QString::fromUtf8("Versi\xC3\xB3n 1.6.2"));
  EXPECT_EQ(box.Version(), "Versi\xF3n 1.6.2");
  const auto labels = ShownCommentLabels(box);
  ASSERT_EQ(labels.size(), 1u);  // the old lines are gone
  EXPECT_TRUE(labels[0]->text().contains(QString::fromUtf8("P\xC3\xA1gina principal")));
}

TEST(AboutBox, CommentLinesOpenTheirTargetThroughTheOpener) {
  TAboutGRDBoxDlg box;
  std::vector<std::string> opened;
  // The opener only collects targets, so no browser or mail program is started during the test.
  box.SetLinkOpener([&](const std::string& target) { opened.push_back(target); });
  box.SetComments({{"Home page <new>", "https://hivetrimmer.example.org/?a=1&b=2"},
                   {"Plain line", ""},
                   {"Write to us", "mailto:hv@example.org"}});
  // A click on a link label reports the link it was given.
  for (QLabel* label : ShownCommentLabels(box)) {
    const QString text = label->text();
    // For a label holding href="X", at points at the h, at + 6 is the first character of X, and
    // the length runs up to the next quote, which yields exactly X.
    const int at = text.indexOf("href=\"");
    if (at < 0) continue;
    const QString href = text.mid(at + 6, text.indexOf('"', at + 6) - at - 6);
    // Emitting the signal stands in for a user clicking the link.
    emit label->linkActivated(href);
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://hivetrimmer.example.org/?a=1&b=2");
  EXPECT_EQ(opened[1], "mailto:hv@example.org");
  // Markup in a line's text is shown as text.
  EXPECT_TRUE(ShownCommentLabels(box)[0]->text().contains("&lt;new&gt;"));
  EXPECT_EQ(ShownCommentLabels(box)[1]->text(), "Plain line");

  // OpenComment takes a line index. Index 1 is the plain line and 7 lies past the three lines, so
  // neither may call the opener.
  box.OpenComment(1);  // plain text opens nothing
  box.OpenComment(7);  // no such line
  EXPECT_EQ(opened.size(), 2u);
}

TEST(AboutBox, ShowsTheSystemFigures) {
  TAboutGRDBoxDlg box;
  box.show();
  const auto lines = box.SystemInfoLines();
  // Six is the least count: system, version, processor, two memory lines and at least one
  // free-space line.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("Operating system: ", 0), 0u);
  EXPECT_GT(lines[0].size(), std::string("Operating system: ").size());
  EXPECT_EQ(lines[1].rfind("Version: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Processor: ", 0), 0u);

  // The regex accepts either memory caption on both lines, so only the numbers are checked; m[2]
  // is the MB count.
  const std::regex memory("(Physical|Available) memory: (\\d+) MB");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[3], m, memory)) << lines[3];
  const long long total = std::stoll(m[2]);
  ASSERT_TRUE(std::regex_match(lines[4], m, memory)) << lines[4];
  const long long available = std::stoll(m[2]);
  EXPECT_GT(total, 0);
  EXPECT_LE(available, total);

  // The root file system is always mounted and has a free-space line.
  const std::regex disk("Free on (.+): (\\d+) MB");
  bool root = false;
  // Every line from index 5 onward must be a free-space line, and at least one of them must name
  // the root.
  for (std::size_t i = 5; i < lines.size(); ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], m, disk)) << lines[i];
    if (m[1] == "/") root = true;
  }
  EXPECT_TRUE(root);

  // Each fact must also appear in the label the box shows.
  for (const auto& line : lines)
    EXPECT_TRUE(test::Widget<QLabel>(box, "SystemInfoLabel")->text().contains(QString::fromStdString(line)));
  box.close();
}

// The captions of the system lines and of the button come from the owner's
// language pack (ANSI), like the other texts.
TEST(AboutBox, SystemLinesAndButtonTakeTheirCaptions) {
  TAboutGRDBoxDlg box;
  box.SetSystemInfoTitle("Systeminformationen");
  box.SetSystemFactLabels({"Betriebssystem:", "Version:", "Prozessor:", "Physischer Speicher:",
                           "Verf\xFCgbarer Speicher:", "Frei auf"});  // ANSI "ü"
  // The literal is split because in "\xDFen" the e would be read as a further hex digit of the
  // escape.
  box.SetOkText("Schlie\xDF" "en");
  const auto lines = box.SystemInfoLines();
  ASSERT_GE(lines.size(), 6u);
  const char* starts[] = {"Betriebssystem: ", "Version: ", "Prozessor: ", "Physischer Speicher: ",
                          "Verf\xC3\xBCgbarer Speicher: ", "Frei auf "};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  const QString shown = test::Widget<QLabel>(box, "SystemInfoLabel")->text();
  EXPECT_TRUE(shown.startsWith("Betriebssystem: ")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromUtf8("Verf\xC3\xBCgbarer Speicher: ")));
  EXPECT_EQ(test::Widget<QLabel>(box, "SystemTitleLabel")->text(), "Systeminformationen");
  EXPECT_EQ(test::Widget<QPushButton>(box, "ButOk")->text(), QString::fromUtf8("Schlie\xC3\x9F" "en"));
}

TEST(AboutBox, ExecuteShowsItModallyUntilOk) {
  TAboutGRDBoxDlg box;
  bool shown = false;
  // A zero timer fires only once Execute's modal loop is running. At that point the box must be
  // the active modal widget, and the click on Ok ends the loop.
  QTimer::singleShot(0, [&] {
    shown = QApplication::activeModalWidget() == &box;
    QTest::mouseClick(test::Widget<QPushButton>(box, "ButOk"), Qt::LeftButton);
  });
  EXPECT_EQ(box.Execute(), QDialog::Accepted);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace hv
