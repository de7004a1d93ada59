/*
 * The filter is installed on construction and removed on destruction; the QPointer skips the
 * removal when the watched object is already gone.
 */
#include "shell/eventhook.h"

namespace hv {

TEventHook::TEventHook(QObject& watched, std::function<bool(QEvent*)> handler)
    : watched_(&watched), handler_(std::move(handler)) {
  watched.installEventFilter(this);
}

TEventHook::~TEventHook() {
  if (watched_) watched_->removeEventFilter(this);
}

bool TEventHook::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other object pass on untouched.
  if (watched == watched_ && handler_(event)) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace hv
