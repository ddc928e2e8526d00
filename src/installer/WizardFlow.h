// WizardFlow: the pages of the setup wizard and what its buttons do on each.
#pragma once

namespace tavrel::installer {

enum class Page { kWelcome, kLocation, kCopying, kProgress, kCompleted };

// What the window must do after a button, beyond showing the page.
enum class Step {
  kNone,
  kFillSummary,  // fill the summary of the "Copying" page
  kInstall,      // install now; then InstallSucceeded or InstallFailed
  kFinish,       // the "완료" button: desktop entries, start, close
};

// The buttons of the bottom panel as a page shows them.
struct Buttons {
  bool back_enabled = false;
  bool next_enabled = true;
  bool next_reads_finish = false;  // "완료" instead of "다음 >"
  bool cancel_enabled = true;
};

class WizardFlow {
 public:
  Page page() const { return page_; }
  const Buttons& buttons() const { return buttons_; }

  // "다음 >" (or "완료") pressed.
  Step Next();
  // "< 뒤로" pressed; nothing where it is disabled.
  void Back();
  // The installation ended: "Completed" with "완료", no way back or out.
  void InstallSucceeded();
  // The installation failed: the window closes (after the message).
  void InstallFailed() { closed_ = true; }
  // Whether the window should close now.
  bool closed() const { return closed_; }

 private:
  void Show(Page page, Buttons buttons);

  Page page_ = Page::kWelcome;
  Buttons buttons_{};
  bool closed_ = false;
};

}  // namespace tavrel::installer
