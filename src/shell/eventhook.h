#pragma once
// Hands one object's events to a function before the object sees them (an
// event filter). The hook removes itself when it is destroyed, so an owner
// that keeps it as a member is never called once its members are gone.
#include <QObject>
#include <QPointer>

#include <functional>

namespace hv {

class TEventHook : public QObject {
 public:
  // handler returns true when it has taken the event (the object then never sees it).
  TEventHook(QObject& watched, std::function<bool(QEvent*)> handler);
  ~TEventHook() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QObject> watched_;
  std::function<bool(QEvent*)> handler_;
};

}  // namespace hv
