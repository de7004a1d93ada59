#pragma once
// One QApplication for a GUI test program, on the offscreen platform.
#include <QApplication>

#include <cstdlib>

namespace hv::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace hv::test
