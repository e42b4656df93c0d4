#pragma once
// The centre of the scripture activity: a header with what a click does, the reference field
// and the translation button, the status line, then the passage (its text and its slide plan)
// or an empty state, and a footer with a hint or message and the template bar. It only shows
// what it is given and hands every action back through the callbacks.
#include "features/scripture/state/scripture_view_model.h"
#include "features/scripture/ui/za4_scripture_template_bar.h"
#include "ui/za4/za4_widget.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace tivro {

class Za4AdaptiveRow;
class Za4ErrorLine;
class Za4GlyphView;
class Za4IconButton;
class Za4Pressable;
class Za4SegmentedControl;
class Za4SlideThumbnail;
class Za4Switcher;
class Za4TextEditor;
class Za4TextView;
class Za4ThumbnailTile;
class Za4TileGrid;
class Za4ScripturePassageCard;
class Za4ScriptureReferenceField;
class Za4ScriptureTranslationButton;

struct Za4ScriptureWorkspaceParams {
  std::function<void(const QString&)> onReferenceChanged;  // every edit of the field
  std::function<void(const QString&)> onReferenceSubmitted;
  std::function<void()> onClearReference;
  Za4ScriptureStatus status{};
  std::optional<ScriptureResolvedPassage> passage{};
  QList<TivroWorkspaceCardData> cards{};
  std::optional<QString> selectedVersion{};
  std::optional<QString> translationName{};
  QList<Za4BibleRow> bibleRows{};
  std::function<void(const QString&)> onVersionSelected;
  bool liveOnSelect = false;
  std::function<void(bool)> onLiveOnSelectChanged;
  // Why the stored choice could not be read: "Click does" is then held off and says so.
  std::optional<QString> liveOnSelectHeld{};
  bool busy = false;
  std::optional<QString> message{};
  bool messageIsError = false;
  Za4ScriptureTemplateBarParams templateBar{};
  std::function<void()> onSavePassage;  // empty: no save action
  std::function<void(const Slide&)> onShowSlide;
  std::function<void()> onEditTemplate;
};

// The translation menu's entries: the version, " · " and the name; downloading rows disabled.
std::vector<TivroContextMenuEntry<QString>> za4TranslationMenuEntries(const QList<Za4BibleRow>& rows);
// "Filter translations" from nine rows up; none for fewer.
std::optional<QString> za4TranslationMenuFilterHint(const QList<Za4BibleRow>& rows);
// What the translation button says and how it is announced.
QString za4TranslationButtonLabel(const std::optional<QString>& version, const std::optional<QString>& name);
QString za4TranslationButtonSemantics(const std::optional<QString>& version, const std::optional<QString>& name);
// The footer's text when no message is given.
QString za4ScriptureFooterHint(bool hasPassage, bool liveOnSelect);

class Za4ScriptureWorkspace : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ScriptureWorkspace(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent = nullptr);
  ~Za4ScriptureWorkspace() override;

  void setParams(Za4ScriptureWorkspaceParams params);
  const Za4ScriptureWorkspaceParams& params() const { return params_; }

  // The reference field's editor: its text is the field's text controller.
  Za4TextEditor* referenceEditor() const;
  Za4IconButton* clearButton() const;
  Za4Pressable* translationButton() const;
  QString translationLabel() const;
  // What pressing the translation button does: the menu at its bottom-left corner.
  QCoro::Task<> openTranslationMenu();
  Za4SegmentedControl* clickDoes() const { return clickDoes_; }
  QString subtitle() const;
  // "empty" or "passage".
  QString bodyName() const { return bodyName_; }
  QString emptyTitle() const { return emptyTitle_; }
  QString emptyMessage() const { return emptyMessage_; }
  Za4ScripturePassageCard* passageCard() const { return card_; }
  QString slidePlanCount() const;
  QList<Za4ThumbnailTile*> tiles() const;
  Za4ThumbnailTile* tileForKey(const QString& key) const { return tiles_.value(key); }
  Za4ScriptureTemplateBar* templateBar() const { return templateBar_; }
  // What the status line and the footer show, and whether the footer shows an error line.
  QString statusText() const;
  bool statusIsError() const;
  QString footerText() const;
  bool footerIsError() const;
  // The breakpoint rows: header 820, reference row 520, status 688, passage 820, footer 600.
  Za4AdaptiveRow* headerRow() const { return headerRow_; }
  Za4AdaptiveRow* referenceRow() const { return referenceRow_; }
  Za4AdaptiveRow* statusRow() const { return statusRow_; }
  Za4AdaptiveRow* passageRow() const { return passageRow_; }
  Za4AdaptiveRow* footerRow() const { return footerRow_; }
  // Opens the context menu of a tile as a secondary press would.
  QCoro::Task<> openSlideMenu(QPoint globalPos);

 private:
  QWidget* buildHeader();
  QWidget* buildLookup();
  QWidget* buildFooter();
  void refreshStatus();
  void refreshBody();
  void refreshPassage();
  void refreshTiles();
  void queueMoreTiles();
  Za4ThumbnailTile* placeTile(qsizetype i, Za4ThumbnailTile* tile, const QColor& bar);
  void refreshFooter();
  void showEmpty(const QString& title, const QString& message);

  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4ScriptureWorkspaceParams params_;

  Za4AdaptiveRow* headerRow_ = nullptr;
  Za4TextView* subtitle_ = nullptr;
  Za4TextView* clickDoesCaption_ = nullptr;
  Za4SegmentedControl* clickDoes_ = nullptr;
  Za4AdaptiveRow* referenceRow_ = nullptr;
  Za4ScriptureReferenceField* reference_ = nullptr;
  Za4ScriptureTranslationButton* translation_ = nullptr;
  Za4AdaptiveRow* statusRow_ = nullptr;
  QWidget* statusItems_ = nullptr;
  Za4GlyphView* statusIcon_ = nullptr;
  Za4TextView* statusText_ = nullptr;
  Za4ErrorLine* statusError_ = nullptr;
  Za4TextView* statusDetail_ = nullptr;

  Za4Switcher* main_ = nullptr;
  QString bodyName_;
  QString emptyTitle_, emptyMessage_;
  QPointer<QScrollArea> passageView_;
  Za4AdaptiveRow* passageRow_ = nullptr;
  Za4ScripturePassageCard* card_ = nullptr;
  QWidget* plan_ = nullptr;
  Za4TextView* planCount_ = nullptr;
  Za4TileGrid* grid_ = nullptr;
  QHash<QString, Za4ThumbnailTile*> tiles_;
  QHash<QString, Za4SlideThumbnail*> pictures_;
  // Tiles are made a batch at a time: a long chapter would hold the first paint back.
  static constexpr qsizetype kTileBatch = 32;
  QStringList planKeys_;
  qsizetype tileLimit_ = 0;  // the first cards that have tiles
  bool moreTilesQueued_ = false;

  Za4AdaptiveRow* footerRow_ = nullptr;
  Za4GlyphView* footerIcon_ = nullptr;
  Za4TextView* footerText_ = nullptr;
  Za4ErrorLine* footerError_ = nullptr;
  Za4ScriptureTemplateBar* templateBar_ = nullptr;
};

// The passage text: a header that folds and shows the verses, and a copy button.
class Za4ScripturePassageCard : public Za4Widget {
  Q_OBJECT
 public:
  Za4ScripturePassageCard(const ScriptureResolvedPassage& passage, QWidget* parent = nullptr);
  void setPassage(const ScriptureResolvedPassage& passage);
  bool isOpen() const { return open_; }
  Za4Pressable* toggle() const { return toggle_; }
  Za4IconButton* copyButton() const { return copy_; }
  QString headerText() const;
  QString referenceLabel() const { return passage_.referenceLabel(); }
  // The text the copy button puts on the clipboard.
  QString copyText() const;
  // The verses as the open card shows them (rich text); empty until it is first opened.
  QString shownVerses() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void setOpen(bool open);

  ScriptureResolvedPassage passage_;
  bool open_ = false;
  bool versesStale_ = true;  // the verse text is filled in when the card first opens
  Za4Pressable* toggle_;
  Za4GlyphView* chevron_;
  Za4TextView* version_;
  Za4TextView* count_;
  Za4IconButton* copy_;
  QLabel* verses_;
  QWidget* expand_;
};

}  // namespace tivro
