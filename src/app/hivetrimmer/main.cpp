// Hivetrimmer: the program entry.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/programfolders.h"
#include "settings/registrystore.h"
#include "shell/mainform.h"
#include "shell/qtdialogs.h"
#include "widgets/qttext.h"
#include "widgets/icons.h"

namespace {

// HIVETRIMMER_EXIT_AFTER_START=1: once the window is up, print what it shows
// (caption, node count, registry store) and leave through "Exit", so that an
// installation can be checked without a person at the screen.
void ExitAfterStart(hv::TFormMain& window) {
  QTimer::singleShot(0, &window, [&window] {
    auto shown = [&window](const char* label) { return window.findChild<QLabel*>(label)->text().toUtf8(); };
    // The title as shown: Qt puts "*" for "[*]" while the window is modified.
    const QString title = QString(window.windowTitle()).replace("[*]", window.isWindowModified() ? "*" : "");
    std::printf("%s\n%s\n%s\n", title.toUtf8().constData(), shown("StatusPanel0").constData(),
                shown("StatusStore").constData());
    std::fflush(stdout);
    window.findChild<QAction*>("MIExit")->trigger();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Hivetrimmer");
  // The desktop file's name, so that the desktop matches the window to it.
  QGuiApplication::setDesktopFileName("hivetrimmer");
  QApplication::setWindowIcon(QIcon::fromTheme("hivetrimmer", hv::ToolbarIcon("registry")));

  hv::TQtDialogs dialogs;
  std::string error;
  if (!hv::OpenStartupRegistry(&error)) {
    // The program still runs: every registry command then reports the key as missing.
    std::fprintf(stderr, "hivetrimmer: %s\n", error.c_str());
    dialogs.ShowError(hv::Utf8ToAnsi(error));
  }

  hv::TFormMainOptions options;
  const hv::TDataFolder data = hv::ProgramDataFolder();
  options.programDir = data.folder;
  options.outputDir = hv::OutputFolderFor(data);
  for (int i = 1; i < argc; ++i) options.args.emplace_back(argv[i]);

  hv::TFormMain window(dialogs, options);
  dialogs.SetOwner(&window);
  if (!window.FormShow()) return 1;
  window.show();
  if (const char* exit = std::getenv("HIVETRIMMER_EXIT_AFTER_START"); exit && *exit == '1') ExitAfterStart(window);
  return QApplication::exec();
}
