#pragma once
// The card the update prompt shows: what the decision means for the operator, and the two
// choices it leaves.
#include <QString>
#include <functional>

#include "features/update_check/update_decision.h"

namespace tivro {

class Za4AlertDialog;

struct UpdateDialogTexts {
  QString title;
  QString message;
  bool operator==(const UpdateDialogTexts&) const = default;
};

UpdateDialogTexts updateDialogTexts(const UpdatePrompt& prompt);

struct UpdateDialogActions {
  std::function<void()> later;     // not blocking: put it off, then close
  std::function<void()> quit;      // blocking: end the program
  std::function<void()> download;  // open the download page
};

// "Later" (Esc) or "Quit Tivro", then "Download update"; at most 460 px wide.
Za4AlertDialog* buildUpdateDialog(const UpdatePrompt& prompt, UpdateDialogActions actions);

}  // namespace tivro
