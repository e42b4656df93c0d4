/*
 * Maps an update prompt to words and then to a card with two buttons. buildUpdateDialog takes
 * title and message from updateDialogTexts and moves the caller's callbacks into the buttons, so
 * what a press does, closing included, is up to the caller. The blocking kind swaps the first
 * button from putting off to quitting.
 */
#include "features/update_check/ui/update_dialog.h"

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"

namespace tivro {

using namespace Qt::StringLiterals;

UpdateDialogTexts updateDialogTexts(const UpdatePrompt& prompt) {
  const QString version = prompt.version.value_or(QString());
  switch (prompt.kind) {
    case UpdatePromptKind::optional:
      return {u"Tivro "_s + version + u" is available"_s, QStringLiteral("A new version of Tivro is ready to download.")};
    case UpdatePromptKind::required: {
      // Three days left reads "stops working in 3 days" and one reads "in 1 day"; zero drops to
      // the text about the next start.
      if (prompt.daysLeft > 0) {
        const QString left = prompt.daysLeft == 1 ? QStringLiteral("1 day") : QString::number(prompt.daysLeft) + u" days"_s;
        return {QStringLiteral("Update Tivro"), u"This version of Tivro stops working in "_s + left + u". Download "_s +
                                                    version + u" to keep using it."_s};
      }
      return {QStringLiteral("Update Tivro"),
              u"This version of Tivro stops working the next time you open it. Download "_s + version +
                  u" to keep using it."_s};
    }
    case UpdatePromptKind::blocking:
      return {QStringLiteral("Update Tivro to continue"),
              u"This version of Tivro is no longer supported. Download "_s + version + u", then open it."_s};
    case UpdatePromptKind::none: break;
  }
  return {};
}

Za4AlertDialog* buildUpdateDialog(const UpdatePrompt& prompt, UpdateDialogActions actions) {
  const UpdateDialogTexts texts = updateDialogTexts(prompt);
  const bool blocking = prompt.kind == UpdatePromptKind::blocking;
  Za4Button* first = nullptr;
  // Just one of quit and later is used; the other is discarded with actions on return.
  if (blocking) {
    first = new Za4Button(QStringLiteral("Quit Tivro"), Za4ButtonKind::gray, Za4ControlSize::medium);
    first->setOnTap(std::move(actions.quit));
  } else {
    first = new Za4Button(QStringLiteral("Later"), Za4ButtonKind::gray, Za4ControlSize::medium);
    // Esc is wired to Later and not to quitting, so the key does not end the program from the
    // blocking card.
    first->setShortcut(QStringLiteral("Esc"));
    first->setOnTap(std::move(actions.later));
  }
  first->setObjectName(QStringLiteral("update-dialog-dismiss"));
  auto* download = new Za4Button(QStringLiteral("Download update"), Za4ButtonKind::prominent, Za4ControlSize::medium);
  download->setObjectName(QStringLiteral("update-dialog-download"));
  download->setOnTap(std::move(actions.download));
  Za4AlertDialogParams params{.title = texts.title, .message = texts.message};
  params.maxWidth = 460;
  auto* card = new Za4AlertDialog(params, nullptr, {first, download});
  card->setObjectName(QStringLiteral("update-dialog"));
  return card;
}

}  // namespace tivro
