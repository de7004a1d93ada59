// Hivetrimmer, first stage: shows the default catalogue's tree, read-only.
// The full main window replaces this.
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTreeView>

#include "core/datafile.h"
#include "platform/codepage.h"

namespace {

QString FromAnsi(const std::string& ansi) {
  const std::u16string wide = hv::AnsiToUtf16(ansi);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

void AddChildren(const hv::TDataTree& tree, const hv::TTreeNode* node, QStandardItem* into) {
  for (std::size_t i = 0; i < tree.ChildCountOf(node); ++i) {
    const hv::TTreeNode* child = tree.ChildOf(node, i);
    auto* item = new QStandardItem(FromAnsi(child->Caption()));
    item->setEditable(false);
    AddChildren(tree, child, item);
    into->appendRow(item);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Hivetrimmer");

  const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QCoreApplication::applicationDirPath() + "/default.hvt";
  hv::TDataTree tree;
  const hv::TFileResult result = hv::LoadDataFile(tree, false, file.toLocal8Bit().toStdString());

  QMainWindow window;
  window.setWindowTitle("Hivetrimmer 1.6.2");
  auto* model = new QStandardItemModel(&window);
  AddChildren(tree, nullptr, model->invisibleRootItem());
  auto* view = new QTreeView(&window);
  view->setHeaderHidden(true);
  view->setModel(model);
  window.setCentralWidget(view);
  window.statusBar()->showMessage(result.ok() ? QString("%1 nodes - %2").arg(tree.Count()).arg(file)
                                              : QString("Could not read %1").arg(file));
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
