#pragma once
// The Scripture setup page: the library's default Bible version and the installed translations.
#include "features/scripture/state/scripture_translation_inventory.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <vector>

namespace tivro {

class SetupSlot;
class Za4Button;

// "2024-03-07 09:05" in local time; "date unknown" below 1.
QString scriptureImportedAtLabel(qint64 epochMs);
// The installed translations card's footer.
QString scriptureInventoryStatus(const ScriptureTranslationInventory& inventory);
// The picker's caption for the saved default.
QString scriptureDefaultCaption(const ScriptureTranslationInventory& inventory, const std::optional<QString>& saved);

// A short label on a translation row; a highlighted one stands out in the accent colour.
class ScriptureTag : public Za4Widget {
  Q_OBJECT
 public:
  ScriptureTag(const QString& text, bool highlighted, QWidget* parent = nullptr);
  QString text() const { return text_; }
  bool isHighlighted() const { return highlighted_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
  bool highlighted_;
};

class Za4ScripturePage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ScripturePage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4ScripturePage() override;

  Za4Button* refreshButton() const { return refresh_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();

  ProviderContainer& container_;
  QWidget* page_;
  SetupSlot* defaultCard_;
  SetupSlot* installedCard_;
  Za4Button* refresh_ = nullptr;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
