#include "shell/filedrag.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "widgets/qttext.h"

namespace hv {

TFileDrag::TFileDrag(QObject* owner) : QObject(owner), owner_(qobject_cast<QWidget*>(owner)) {
  // Drags are delivered to the widget under the mouse, not to the window;
  // watching the application's events lets the whole window take the drop.
  if (owner_ && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  SetEnableDrop(enableDrop_);
}

TFileDrag::~TFileDrag() {
  if (owner_) owner_->setAcceptDrops(false);
}

void TFileDrag::SetEnableDrop(bool on) {
  if (!owner_) return;
  enableDrop_ = on;
  // The window itself must take drops, or a drag over a part of it that
  // takes none would never reach the filter.
  owner_->setAcceptDrops(on);
}

void TFileDrag::Drop(const std::vector<std::string>& names) {
  nameWithPath_.clear();
  nameOnly_.clear();
  extension_.clear();
  for (const std::string& name : names) {
    const std::size_t slash = name.find_last_of("\\/");
    std::string nameOnly = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = nameOnly.find('.');
    extension_.push_back(dot == std::string::npos ? std::string() : nameOnly.substr(dot + 1));
    nameOnly_.push_back(std::move(nameOnly));
    nameWithPath_.push_back(name);
  }
  if (OnDrop) OnDrop(this);
}

std::vector<std::string> TFileDrag::DroppedNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    QString name = QDir::toNativeSeparators(url.toLocalFile());
    // A folder is named without its trailing separator, except a root.
    while (name.size() > 1 && name.endsWith(QDir::separator()) && !name.endsWith(QStringLiteral(":\\")))
      name.chop(1);
    if (name.isEmpty()) return {};
    names.push_back(FileNameFromQt(name));
  }
  return names;
}

bool TFileDrag::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!owner_ || !widget || widget->window() != owner_) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const std::vector<std::string> names = DroppedNames(drop->mimeData());
  if (names.empty()) return false;
  if (!enableDrop_) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) Drop(names);
  return true;
}

}  // namespace hv
