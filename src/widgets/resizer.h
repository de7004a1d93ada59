#pragma once
// TResizer: keeps a dialog's controls in proportion when the dialog is
// resized. It records, once, every control's left edge and width as
// fractions of its container's width and its top edge and height as
// fractions of its container's height; on every later resize it places each
// control at those fractions of the container's new size.
//
// Containers are the form itself, group boxes, the pages of tab widgets and
// plain panels (QWidget or QFrame as such); the children of any other
// control are that control's own business. Meant for dialogs placed by
// coordinates: a container with a layout keeps its layout.
#include <QObject>
#include <QRect>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace hv {

class TResizer : public QObject {
  Q_OBJECT

 public:
  explicit TResizer(QObject* parent = nullptr);

  // Watches form. With recordNow the proportions are taken from the
  // present geometry; otherwise from the form's first resize event (the
  // one that comes with its first layout), which then only records.
  void Attach(QWidget* form, bool recordNow = true);

  // Takes the proportions from the present geometry.
  void Record();
  bool Recorded() const { return recorded_; }

  // Places every recorded control of every container against the
  // container's present size.
  void Apply();

  // The smallest form size at which every recorded control still gets its
  // ReadableSize, so that no text is cut; a form is given it as its minimum
  // size. Needs the proportions recorded. Controls on a tab page count as if
  // the page filled its tab widget.
  QSize SmallestReadableSize() const;
  // What a control needs for its text to show whole: a label, button, check
  // box or group box its size hint (a group box its title), an edit field
  // one line's height, a multi-line box Qt's minimum; other controls nothing.
  static QSize ReadableSize(const QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Fraction {
    QPointer<QWidget> control;
    double left, top, width, height;
  };
  struct Container {
    QPointer<QWidget> widget;
    std::vector<Fraction> children;
  };

  void RecordContainer(QWidget* container);
  void ApplyContainer(Container& container);
  static bool IsContainer(const QWidget* control);

  QPointer<QWidget> form_;
  std::vector<Container> containers_;  // parents before their children
  bool recorded_ = false;
  bool applying_ = false;
};

}  // namespace hv
