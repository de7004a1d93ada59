#pragma once
// What a long file operation tells the user while it runs: the splash
// window with one pack message as its information text. The core only
// names the message; the window side shows and hides it.
namespace hv {

class TBusyNotice {
 public:
  virtual ~TBusyNotice() = default;
  virtual void Show(int messageNumber) = 0;
  virtual void Hide() = 0;
};

// Shows on construction, hides on every way out of the scope.
class TBusyScope {
 public:
  TBusyScope(TBusyNotice* notice, int messageNumber) : notice_(notice) {
    if (notice_) notice_->Show(messageNumber);
  }
  ~TBusyScope() {
    if (notice_) notice_->Hide();
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TBusyNotice* notice_;
};

}  // namespace hv
