// Hivetrimmer: the program entry.
#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "registry/registry_access.h"
#include "shell/mainform.h"
#include "shell/qtdialogs.h"
#include "widgets/qttext.h"
#include "widgets/icons.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Hivetrimmer");
  QApplication::setApplicationDisplayName("Hivetrimmer");
  QApplication::setWindowIcon(hv::ToolbarIcon("program"));

  hv::TQtDialogs dialogs;
  std::string error;
  if (!hv::OpenDefaultRegistry(&error)) {
    // The program still runs: every registry command then reports the key as missing.
    std::fprintf(stderr, "hivetrimmer: %s\n", error.c_str());
    dialogs.ShowError(hv::Utf8ToAnsi(error));
  }

  hv::TFormMainOptions options;
  options.programDir = hv::FileNameFromQt(QCoreApplication::applicationDirPath()) + "/";
  for (int i = 1; i < argc; ++i) options.args.emplace_back(argv[i]);

  hv::TFormMain window(dialogs, options);
  dialogs.SetOwner(&window);
  if (!window.FormShow()) return 1;
  window.show();
  return QApplication::exec();
}
