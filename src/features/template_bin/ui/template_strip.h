#pragma once
// The "Templates" tab of the bottom bin: the library's templates in a sideways strip, a tile
// that saves the selected slide as a template, and the header's filter and "New template".
// Every change goes through the slide template actions; the strip keeps only its tiles.
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/slides/models/slide.h"
#include "features/template_bin/model/template_bin_state.h"
#include "features/template_bin/ui/template_tiles.h"
#include "platform/state/state.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_widget.h"

class QHBoxLayout;
class QScrollArea;

namespace tivro {

enum class TemplateAction { apply, applyAll, useForNew, edit, duplicate, rename, remove };

// The template menu for the open deck as it is now.
std::vector<TivroContextMenuEntry<TemplateAction>> templateMenuEntries(const Za4TemplateTarget& target, bool canChange = true);

// Creates "New template" and opens it in the slide editor.
QCoro::Task<> newTemplate(ProviderContainer& container);
// Opens the template's slide in the slide editor; a template whose deck is gone is ignored.
QCoro::Task<> editTemplate(ProviderContainer& container, QString templateId);

class Za4TemplateStrip : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4TemplateStrip(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4TemplateStrip() override;

  // The strip's operations, as its tiles and menu run them.
  QCoro::Task<> apply(QString templateId);
  void saveSlide();
  void menu(const QString& templateId, QPoint globalPosition);
  // A menu choice, with the target current when the menu opened.
  void chooseAction(const SlideDeck& deck, const Za4TemplateTarget& target, TemplateAction action);

  void rebuildNow();
  TemplateTile* tile(const QString& templateId) const;
  SaveSlideTile* saveTile() const { return save_; }
  bool showsHint() const { return hintShown_; }
  QList<QString> shownTemplateIds() const;

 private:
  void watchInputs();
  void watchDecks();
  void write(QCoro::Task<> task, QString what);
  void scheduleRebuild();
  void rebuild();
  static QCoro::Task<> runApply(QPointer<Za4TemplateStrip> self, Za4TemplateTarget target, QString templateId);
  static QCoro::Task<> runSave(QPointer<Za4TemplateStrip> self, Slide slide);
  static QCoro::Task<> runMenu(QPointer<Za4TemplateStrip> self, SlideDeck deck, Za4TemplateTarget target, QPoint at);
  static QCoro::Task<> runRename(QPointer<Za4TemplateStrip> self, SlideDeck deck);
  static QCoro::Task<> runDelete(QPointer<Za4TemplateStrip> self, SlideDeck deck);

  ProviderContainer& container_;
  std::shared_ptr<TemplateThumbnails> thumbnails_;
  std::vector<ProviderSubscription> subs_;
  std::vector<ProviderSubscription> deckSubs_;
  QStringList watchedIds_;
  bool rebuildQueued_ = false;
  QScrollArea* scroll_;
  QWidget* row_ = nullptr;
  QHash<QString, QPointer<TemplateTile>> tiles_;
  QPointer<SaveSlideTile> save_;
  bool hintShown_ = false;
};

// The bin header's part for templates: the filter field (below 32 px an empty space) and
// "New template" 6 px to its right, icon-only when compact.
class Za4TemplateBinActions : public Za4Widget {
  Q_OBJECT
 public:
  Za4TemplateBinActions(ProviderContainer& container, double width, bool compact, QWidget* parent = nullptr);

 private:
  ProviderContainer& container_;
};

}  // namespace tivro
