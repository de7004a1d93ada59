#pragma once
// TFileDrag: makes its owner window accept files and folders dropped from the
// desktop. While EnableDrop is on, a drop of local files anywhere on the
// owner window fills the name lists and calls OnDrop; while it is off, such
// a drop is refused. Drags that carry no files pass on to the widgets.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace hv {

class TFileDrag : public QObject {
  Q_OBJECT

 public:
  // An owner that is not a widget leaves EnableDrop off and takes nothing over.
  explicit TFileDrag(QObject* owner);
  ~TFileDrag() override;

  bool EnableDrop() const { return enableDrop_; }
  void SetEnableDrop(bool on);
  // Called once per drop, after the lists are filled.
  std::function<void(TFileDrag* Sender)> OnDrop;

  // The last drop, in the order the desktop gave the names. Names are in the
  // file system's encoding, as the file dialogs give them.
  int FileCount() const { return static_cast<int>(nameWithPath_.size()); }
  const std::vector<std::string>& NameWithPath() const { return nameWithPath_; }
  // The part after the last separator.
  const std::vector<std::string>& NameOnly() const { return nameOnly_; }
  // The part of NameOnly after its first "."; empty without a ".".
  const std::vector<std::string>& Extension() const { return extension_; }

  // One drop of these full names: fills the lists anew and calls OnDrop.
  void Drop(const std::vector<std::string>& names);

  // The local file names a drag carries, without trailing separators; empty
  // when it carries anything that is not a local file.
  static std::vector<std::string> DroppedNames(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  bool enableDrop_ = false;
  std::vector<std::string> nameWithPath_;
  std::vector<std::string> nameOnly_;
  std::vector<std::string> extension_;
};

}  // namespace hv
