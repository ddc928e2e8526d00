// WizardFlow: once the installation starts there is no way back and no
// cancel; the only way on is "완료".
#include "installer/WizardFlow.h"

namespace tavrel::installer {

void WizardFlow::Show(Page page, Buttons buttons) {
  page_ = page;
  buttons_ = buttons;
}

Step WizardFlow::Next() {
  switch (page_) {
    case Page::kWelcome:
      // Welcome's own buttons are the defaults, with Back disabled.
      Show(Page::kLocation, {.back_enabled = true});
      return Step::kNone;
    case Page::kLocation:
      Show(Page::kCopying, {.back_enabled = true});
      // The window fills the summary as the Copying page appears.
      return Step::kFillSummary;
    case Page::kCopying:
      // All three buttons are disabled, so Next and Back do nothing until InstallSucceeded or
      // InstallFailed changes the page.
      Show(Page::kProgress,
           {.back_enabled = false, .next_enabled = false, .cancel_enabled = false});
      return Step::kInstall;
    case Page::kProgress:
      // Next is disabled here, so a call that arrives anyway changes nothing.
      return Step::kNone;
    case Page::kCompleted:
      closed_ = true;
      return Step::kFinish;
  }
  // Reached only for a value outside the enum.
  return Step::kNone;
}

void WizardFlow::Back() {
  // Only Location and Copying enable Back, so this guard covers the other pages.
  if (!buttons_.back_enabled) return;
  if (page_ == Page::kLocation) Show(Page::kWelcome, {});
  if (page_ == Page::kCopying) Show(Page::kLocation, {.back_enabled = true});
}

void WizardFlow::InstallSucceeded() {
  Show(Page::kCompleted, {.back_enabled = false,
                          .next_enabled = true,
                          .next_reads_finish = true,
                          .cancel_enabled = false});
}

}  // namespace tavrel::installer
