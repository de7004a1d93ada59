#include "widgets/resizer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace hv {

TResizer::TResizer(QObject* parent) : QObject(parent) {}

void TResizer::Attach(QWidget* form, bool recordNow) {
  if (form_) form_->removeEventFilter(this);
  for (auto& c : containers_) {
    if (c.widget) c.widget->removeEventFilter(this);
  }
  containers_.clear();
  recorded_ = false;
  form_ = form;
  if (!form_) return;
  form_->installEventFilter(this);
  if (recordNow) Record();
}

bool TResizer::IsContainer(const QWidget* control) {
  if (qobject_cast<const QGroupBox*>(control)) return true;
  // A tab page: the tab widget's stack places it, the page holds controls.
  if (control->parentWidget() && qobject_cast<const QStackedWidget*>(control->parentWidget()) &&
      qobject_cast<const QTabWidget*>(control->parentWidget()->parentWidget()))
    return true;
  const char* kind = control->metaObject()->className();
  return qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0;
}

void TResizer::RecordContainer(QWidget* container) {
  Container entry;
  entry.widget = container;
  const QSize size = container->size();
  if (size.width() <= 0 || size.height() <= 0) return;
  std::vector<QWidget*> nested;
  for (QObject* object : container->children()) {
    auto* control = qobject_cast<QWidget*>(object);
    if (!control || control->isWindow()) continue;
    const QRect g = control->geometry();
    entry.children.push_back({control, double(g.x()) / size.width(), double(g.y()) / size.height(),
                              double(g.width()) / size.width(), double(g.height()) / size.height()});
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
      for (int i = 0; i < tabs->count(); ++i) nested.push_back(tabs->widget(i));
    } else if (IsContainer(control)) {
      nested.push_back(control);
    }
  }
  if (container != form_) container->installEventFilter(this);
  containers_.push_back(std::move(entry));
  for (QWidget* child : nested) RecordContainer(child);
}

void TResizer::Record() {
  for (auto& c : containers_) {
    if (c.widget && c.widget != form_) c.widget->removeEventFilter(this);
  }
  containers_.clear();
  recorded_ = false;
  if (!form_) return;
  RecordContainer(form_);
  recorded_ = true;
}

void TResizer::ApplyContainer(Container& container) {
  if (!container.widget) return;
  const QSize size = container.widget->size();
  for (const Fraction& f : container.children) {
    if (!f.control) continue;
    const int left = static_cast<int>(std::lround(f.left * size.width()));
    const int top = static_cast<int>(std::lround(f.top * size.height()));
    const int width = static_cast<int>(std::lround(f.width * size.width()));
    const int height = static_cast<int>(std::lround(f.height * size.height()));
    // One step, so that a nested container sees its new size at once.
    f.control->setGeometry(left, top, width, height);
  }
}

void TResizer::Apply() {
  if (!recorded_) return;
  applying_ = true;
  // Parents come first, so each container is placed before its children
  // are placed against its new size. A tab page gets its size from the tab
  // widget only when the tab widget lays itself out, so its own resize
  // event places its children again.
  for (auto& c : containers_) ApplyContainer(c);
  applying_ = false;
}

QSize TResizer::ReadableSize(const QWidget* control) {
  control->ensurePolished();
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() && label->pixmap().isNull()) return {0, 0};
    return label->wordWrap() ? label->minimumSizeHint() : label->sizeHint();
  }
  if (qobject_cast<const QAbstractButton*>(control)) return control->sizeHint();
  if (qobject_cast<const QGroupBox*>(control)) return control->minimumSizeHint();
  // Typed text scrolls sideways; it needs only the height of its line.
  if (qobject_cast<const QLineEdit*>(control)) return {0, control->minimumSizeHint().height()};
  if (const auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->isEditable() ? QSize(0, combo->minimumSizeHint().height()) : combo->sizeHint();
  if (qobject_cast<const QAbstractScrollArea*>(control)) return control->minimumSizeHint();
  return {0, 0};
}

namespace {

// The fractions from the form down to one control, one axis: each level
// takes its share of the level above, rounded to a pixel as Apply does.
using TChain = std::vector<double>;

int Placed(const TChain& chain, int formSize) {
  double size = formSize;
  for (const double fraction : chain) size = std::lround(fraction * size);
  return static_cast<int>(size);
}

// The smallest form size at which the control of chain gets need pixels.
int SmallestFor(const TChain& chain, int need) {
  if (need <= 0) return 0;
  double share = 1;
  for (const double fraction : chain) share *= fraction;
  if (share <= 0) return 0;
  // Rounding moves the answer by at most a pixel per level from need / share.
  int size = std::max(0, static_cast<int>(need / share) - static_cast<int>(chain.size()) - 1);
  while (Placed(chain, size) < need) ++size;
  return size;
}

}  // namespace

QSize TResizer::SmallestReadableSize() const {
  // Parents are recorded before their children, so each container's chain
  // is known when its controls are reached.
  std::map<const QWidget*, std::pair<TChain, TChain>> chains{{form_.data(), {}}};
  QSize smallest(0, 0);
  for (const Container& container : containers_) {
    const QWidget* widget = container.widget;
    if (!widget) continue;
    if (!chains.count(widget)) {
      // A tab page: placed by its tab widget, not by a fraction.
      const QWidget* tabs = widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr;
      if (!chains.count(tabs)) continue;
      chains[widget] = chains[tabs];
    }
    const auto [across, down] = chains[widget];
    for (const Fraction& f : container.children) {
      if (!f.control) continue;
      auto& [width, height] = chains[f.control] = {across, down};
      width.push_back(f.width);
      height.push_back(f.height);
      const QSize need = ReadableSize(f.control);
      smallest = smallest.expandedTo({SmallestFor(width, need.width()), SmallestFor(height, need.height())});
    }
  }
  return smallest;
}

bool TResizer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == form_) {
      if (!recorded_)
        Record();
      else if (!applying_)
        Apply();
    } else if (recorded_ && !applying_) {
      for (auto& c : containers_) {
        if (c.widget == watched) {
          ApplyContainer(c);
          break;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace hv
