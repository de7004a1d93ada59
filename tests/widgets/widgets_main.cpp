// The widget tests run on real widgets, offscreen, inside one application
// object that lives until the end of the program.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Never destroyed: tearing Qt down in static destructors at exit crashes.
  new QApplication(argc, argv);
  return RUN_ALL_TESTS();
}
