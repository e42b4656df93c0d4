/*
 * Builds the scripture workspace: a header with the click mode, a lookup row for reference and
 * translation, a body that is either an empty state or a passage card beside a grid of slide
 * tiles, and a footer with a hint or error and the template bar. State comes in through setParams,
 * which stores the whole parameter set and then refreshes status, body, footer and template bar
 * from it. User actions go out through the callbacks in that same set, looked up when the action
 * happens. The body view is rebuilt only when it switches between empty and passage; otherwise the
 * card and tiles are updated in place and matched by card key. Long plans get their tiles in
 * batches through deferred calls, so code that runs later must check that the grid still exists.
 */
#include "features/scripture/ui/za4_scripture_workspace.h"

#include "features/scripture/ui/za4_adaptive_row.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/show_workspace/models/workspace_tile.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "platform/async/deferred.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QHash>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace tivro {
namespace {

constexpr Za4TextStyle kReferenceStyle{20, 500, 26};
// The passage card takes only the size from this style and applies it as a pixel size; the line
// height of the verses is set in their markup.
constexpr Za4TextStyle kReadingStyle{15, 400, 24};

const QString kShorthandHint = QStringLiteral("Shorthand works too: jn 3 16-17, ps 23 1-3");

// A band across the workspace with a hairline at its top or bottom edge.
class ScriptureBand : public Za4Widget {
 public:
  ScriptureBand(bool lineOnTop, QWidget* parent = nullptr) : Za4Widget(parent), top_(lineOnTop) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor line = theme().color(&Za4Colors::sep);
    // The bottom line sits at height() - 1, the last pixel row: a band 56 px high draws it at y =
    // 55.
    p.fillRect(top_ ? QRect(0, 0, width(), 1) : QRect(0, height() - 1, width(), 1), line);
  }

 private:
  bool top_;
};

// The switcher sizes its content to the content's own height; the scripture body fills the whole
// main area instead (the empty state centred in it, the passage area scrolling inside it).
class ScriptureFillBody : public QWidget {
 public:
  // Adding the child to the layout also makes this widget its parent, so callers pass a widget
  // without one.
  explicit ScriptureFillBody(QWidget* child) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
  }
  // With height-for-width off, a layout has to go by sizeHint, which reports the area's height
  // rather than the content's.
  bool hasHeightForWidth() const override { return false; }
  // The height follows the parent: in an area 600 px high the hint is 600, whatever the child asks
  // for. Without a parent it falls back to the layout's own hint.
  QSize sizeHint() const override {
    const QWidget* area = parentWidget();
    return {QWidget::sizeHint().width(), area ? area->height() : QWidget::sizeHint().height()};
  }
  // A zero minimum lets the area shrink below its content; otherwise a tall child could force a
  // minimum height on the window.
  QSize minimumSizeHint() const override { return {0, 0}; }
};

// Builds one paragraph per verse, with a small raised number in the accent colour before the text.
// The colour is written into the markup, so it is that of the theme passed in. The verse text is
// escaped, so characters such as < and & show as themselves.
QString verseHtml(const ScriptureResolvedPassage& passage, const Za4Theme& t) {
  QStringList parts;
  const QString accent = t.color(&Za4Colors::accentText).name();
  for (const ScriptureVerse& v : passage.verses) {
    // All four values go into a single arg call, which replaces the markers in one pass; a "%1"
    // inside a verse is therefore left as it is.
    parts << QStringLiteral("<p style=\"line-height:160%;\"><span style=\"font-family:'%1'; font-size:10pt; "
                            "color:%2; vertical-align:super;\">%3</span> %4</p>")
                 .arg(za4MonoFamilies().value(0), accent, QString::number(v.verse), v.text.toHtmlEscaped());
  }
  // The paragraphs' own margins give the 10 px between verses.
  return QStringLiteral("<div>") + parts.join(QString()) + QStringLiteral("</div>");
}

// A long passage takes a full text layout for every height asked; the layout asks the same
// widths many times over, so the answers are kept until the text or the font changes.
class ScriptureVerseText : public QLabel {
 public:
  // The heights are dropped before the text is set, because setText can make the layout ask for a
  // height at once and it would get the old text's answer. Text must come in through here, not
  // through setText, which leaves the cache alone.
  void setVerses(const QString& html) {
    heights_.clear();
    setText(html);
  }
  // The width alone is enough as a key because text, font, style and margin changes each empty the
  // cache.
  int heightForWidth(int width) const override {
    if (const auto it = heights_.constFind(width); it != heights_.cend()) return *it;
    const int h = QLabel::heightForWidth(width);
    heights_.insert(width, h);
    return h;
  }

 protected:
  // The cache is emptied before the base class handles the change, since that handling can lead to
  // new height requests.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::ContentsRectChange)
      heights_.clear();
    QLabel::changeEvent(e);
  }

 private:
  // Maps a width to the height measured for it. It is mutable because heightForWidth is const yet
  // has to store its answers.
  mutable QHash<int, int> heights_;
};

}  // namespace

// The pill of the reference field: book icon, editor, and a clear button while it holds text.
class Za4ScriptureReferenceField : public Za4Widget {
 public:
  explicit Za4ScriptureReferenceField(QWidget* parent) : Za4Widget(parent) {
    setObjectName(QStringLiteral("za4-scripture-reference"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(new Za4GlyphView(TivroIcons::book, 18, &Za4Colors::text2, this));
    editor_ = new Za4TextEditor(this);
    editor_->setTextStyle(kReferenceStyle);
    editor_->setPlaceholderText(QStringLiteral("John 3:16, Psalm 23, Romans 8:28-39"));
    editor_->setAccessibleName(QStringLiteral("Reference"));
    // The pill draws the focus ring but the editor inside it holds the focus, so the pill has to
    // watch the editor's focus events to know when to repaint.
    editor_->installEventFilter(this);
    row->addWidget(editor_, 1);
    clear_ = new Za4IconButton(TivroIcons::close, QStringLiteral("Clear reference"), Za4ControlSize::small, this);
    clear_->setObjectName(QStringLiteral("za4-scripture-reference-clear"));
    row->addWidget(clear_);
    setMinimumHeight(44);
    // textChanged also fires when the program sets the text, so the clear button stays right
    // however the text came in.
    connect(editor_, &QLineEdit::textChanged, this, [this] { sync(); });
    // The first call hides the clear button, as no textChanged has fired yet for the empty editor.
    sync();
  }
  Za4TextEditor* editor() const { return editor_; }
  Za4IconButton* clearButton() const { return clear_; }

 protected:
  // The events are only observed: the base class result is returned, so the editor still handles
  // its own focus change.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == editor_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
    return Za4Widget::eventFilter(watched, e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    const bool focused = editor_->hasFocus();
    const double w = focused ? 2 : 1;
    p.setPen(QPen(t.color(focused ? &Za4Colors::focusRing : &Za4Colors::sepS), w));
    p.setBrush(t.color(&Za4Colors::surface));
    // The box is inset by half the pen width so the stroke stays inside the widget. With focus on
    // a pill 44 px high, w is 2, the box is 42 px high and the corner radius is 21.
    const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  }

 private:
  void sync() {
    clear_->setVisible(!editor_->text().isEmpty());
    update();
  }
  Za4TextEditor* editor_;
  Za4IconButton* clear_;
};

// The pill that shows the selected translation and opens the translation menu.
class Za4ScriptureTranslationButton : public Za4BodyPressable {
 public:
  explicit Za4ScriptureTranslationButton(QWidget* parent) : Za4BodyPressable(za4Pill, parent) {
    setObjectName(QStringLiteral("za4-scripture-translation"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 12, 6);
    row->setSpacing(4);
    version_ = new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text, this);
    row->addWidget(version_);
    name_ = new Za4TextView(QString(), Za4Type::body, &Za4Colors::text2, this);
    name_->setMaximumWidth(220);
    row->addWidget(name_);
    row->addWidget(new Za4GlyphView(TivroIcons::sort, 12, &Za4Colors::text2, this));
    setMinimumHeight(44);
    sync();
  }
  // Without a version the pill reads "Bible", while the accessible name says "none". A missing or
  // empty name hides the second text and its separator.
  void set(const std::optional<QString>& version, const std::optional<QString>& name) {
    version_->setText(version ? *version : QStringLiteral("Bible"));
    const bool hasName = name && !name->isEmpty();
    name_->setText(hasName ? QStringLiteral(" \u00B7 ") + *name : QString());
    name_->setVisible(hasName);
    setAccessibleName(za4TranslationButtonSemantics(version, name));
  }
  // Joining the two texts is right even when the name is hidden, since set() empties it in that
  // case.
  QString label() const { return version_->text() + name_->text(); }

 protected:
  // Pressed is tested before hovered because a pressed button is normally hovered too, and the
  // pressed fill has to win.
  Za4Decoration decorationFor(const Za4Theme& t) const override {
    const Za4PressState s = pressState();
    return {.color = t.color(s.pressed ? &Za4Colors::fillP : s.hovered ? &Za4Colors::fillH : &Za4Colors::fill),
            .radius = za4Pill,
            .borderColor = t.color(&Za4Colors::sepS),
            .borderWidth = 1};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()), currentDecoration());
  }

 private:
  Za4TextView* version_;
  Za4TextView* name_;
};

// Keeps the order of the rows and returns the version as the value of a choice. A translation
// still downloading is listed but disabled, with "Downloading" in place of its name; a row without
// a name shows the version alone.
std::vector<TivroContextMenuEntry<QString>> za4TranslationMenuEntries(const QList<Za4BibleRow>& rows) {
  std::vector<TivroContextMenuEntry<QString>> entries;
  for (const Za4BibleRow& row : rows) {
    QString label = row.version;
    if (row.downloading) label += QStringLiteral(" \u00B7 Downloading");
    else if (!row.name.isEmpty()) label += QStringLiteral(" \u00B7 ") + row.name;
    entries.push_back(TivroContextMenuAction<QString>{.value = row.version, .label = label, .enabled = !row.downloading});
  }
  return entries;
}

// The filter starts at nine rows: 8 translations give no hint, 9 give one.
std::optional<QString> za4TranslationMenuFilterHint(const QList<Za4BibleRow>& rows) {
  if (rows.size() >= 9) return QStringLiteral("Filter translations");
  return std::nullopt;
}

// Follows the same wording as the pill's own set(), so the two have to change together. Version
// "KJV" with name "King James" gives "KJV · King James"; neither gives "Bible".
QString za4TranslationButtonLabel(const std::optional<QString>& version, const std::optional<QString>& name) {
  QString label = version ? *version : QStringLiteral("Bible");
  if (name && !name->isEmpty()) label += QStringLiteral(" \u00B7 ") + *name;
  return label;
}

// Uses a comma instead of the dot, which suits speech better: "Translation: KJV, King James". No
// version gives "Translation: none".
QString za4TranslationButtonSemantics(const std::optional<QString>& version, const std::optional<QString>& name) {
  QString label = QStringLiteral("Translation: ") + (version ? *version : QStringLiteral("none"));
  if (name && !name->isEmpty()) label += QStringLiteral(", ") + *name;
  return label;
}

// The missing passage is tested first, as neither click hint makes sense while there is no slide
// to click.
QString za4ScriptureFooterHint(bool hasPassage, bool liveOnSelect) {
  if (!hasPassage) return QStringLiteral("Type a reference to look up a passage.");
  if (liveOnSelect) return QStringLiteral("Click does Live on select: clicking a slide sends it live.");
  return QStringLiteral("Clicking a slide previews it. Take sends it live.");
}

// ---- passage card ----

Za4ScripturePassageCard::Za4ScripturePassageCard(const ScriptureResolvedPassage& passage, QWidget* parent)
    : Za4Widget(parent), passage_(passage) {
  setObjectName(QStringLiteral("za4-scripture-passage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 10, 12);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  toggle_ = new Za4Pressable(this);
  toggle_->setObjectName(QStringLiteral("za4-scripture-passage-toggle"));
  auto* toggleRow = new QHBoxLayout(toggle_);
  toggleRow->setContentsMargins(0, 4, 0, 4);
  toggleRow->setSpacing(8);
  chevron_ = new Za4GlyphView(TivroIcons::chevronRight, 12, &Za4Colors::text2, toggle_);
  toggleRow->addWidget(chevron_);
  toggleRow->addWidget(new Za4TextView(QStringLiteral("Passage"), Za4Type::bodyStrong, &Za4Colors::text, toggle_));
  version_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, toggle_);
  toggleRow->addWidget(version_);
  count_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text3, toggle_);
  toggleRow->addWidget(count_);
  toggleRow->addStretch(1);
  // The tap reads open_ when it fires, so the toggle stays right after setOpen is called from
  // elsewhere.
  toggle_->setOnTap([this] { setOpen(!open_); });
  header->addWidget(toggle_, 1);
  copy_ = new Za4IconButton(TivroIcons::clipboard, QStringLiteral("Copy passage"), Za4ControlSize::small, this);
  copy_->setObjectName(QStringLiteral("za4-scripture-passage-copy"));
  // Copies from the stored passage rather than the label, so it works on a folded card too.
  copy_->setOnTap([this] { QGuiApplication::clipboard()->setText(copyText()); });
  header->addWidget(copy_);
  column->addLayout(header);
  verses_ = new ScriptureVerseText;
  verses_->setTextFormat(Qt::RichText);
  verses_->setWordWrap(true);
  verses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  verses_->setContentsMargins(0, 8, 0, 0);
  expand_ = new Za4Expand(verses_, false, true, this);
  column->addWidget(expand_);
  setPassage(passage);
  // Runs last because it brings the chevron, the expander and the accessible name in line with the
  // folded state, and the expander has to exist by then.
  setOpen(false);
}

// Replaces the passage but keeps the fold. An open card lays out its verses now; a folded one gets
// empty text and is marked stale, and setOpen fills it in later.
void Za4ScripturePassageCard::setPassage(const ScriptureResolvedPassage& passage) {
  passage_ = passage;
  version_->setText(passage.request.version);
  count_->setText(za4VerseCount(qint64(passage.verses.size())));
  QFont font = verses_->font();
  font.setPixelSize(kReadingStyle.size);
  // The font is set before the verses, so the cached heights it makes invalid are gone before the
  // new text is measured.
  verses_->setFont(font);
  // A folded card lays out no verses: Psalm 119 would cost a long text layout nobody sees.
  versesStale_ = !open_;
  // The cast holds because the constructor creates verses_ as a ScriptureVerseText. It is needed
  // to reach setVerses, which also clears the cached heights.
  static_cast<ScriptureVerseText*>(verses_)->setVerses(open_ ? verseHtml(passage, themeForLayout()) : QString());
}

// Opens or folds the card. Verses left out while it was folded are built on the first opening;
// folding keeps the text, so opening the same passage again costs no new build.
void Za4ScripturePassageCard::setOpen(bool open) {
  open_ = open;
  // The text goes in before the expander is told to open, so that it has the real height to open
  // to.
  if (open && versesStale_) {
    versesStale_ = false;
    static_cast<ScriptureVerseText*>(verses_)->setVerses(verseHtml(passage_, themeForLayout()));
  }
  chevron_->setTurns(open ? 0.25 : 0);
  static_cast<Za4Expand*>(expand_)->setExpanded(open);
  // The name tells what the next tap will do, not the present state.
  toggle_->setAccessibleName(open ? QStringLiteral("Fold the passage") : QStringLiteral("Show the passage"));
}

QString Za4ScripturePassageCard::headerText() const {
  return QStringLiteral("Passage ") + version_->text() + QLatin1Char(' ') + count_->text();
}

// Returns the label's markup, not plain text. It is empty while the current passage was set on a
// folded card that has not been opened since.
QString Za4ScripturePassageCard::shownVerses() const { return verses_->text(); }

// Gives the reference on the first line and the verse text after it, both from passage_, so the
// result does not depend on the fold.
QString Za4ScripturePassageCard::copyText() const {
  return passage_.referenceLabel() + QLatin1Char('\n') + passage_.verseText();
}

void Za4ScripturePassageCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.setBrush(t.color(&Za4Colors::surface));
  // The half-pixel inset puts the centre of the 1 px line on pixel centres, which keeps the
  // straight edges sharp and inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// ---- workspace ----

Za4ScriptureWorkspace::Za4ScriptureWorkspace(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent)
    : Za4Widget(parent), thumbnails_(std::move(thumbnails)) {
  setObjectName(QStringLiteral("za4-scripture-workspace"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  column->addWidget(buildLookup());
  main_ = new Za4Switcher(this);
  column->addWidget(main_, 1);
  column->addWidget(buildFooter());
  // Fills every part from default parameters, so the accessors work before the owner sets any. It
  // must follow the build calls and the switcher, because the refresh methods use those widgets
  // without checking them.
  setParams({});
}

Za4ScriptureWorkspace::~Za4ScriptureWorkspace() = default;

QWidget* Za4ScriptureWorkspace::buildHeader() {
  auto* band = new ScriptureBand(false, this);
  auto* margins = new QVBoxLayout(band);
  margins->setContentsMargins(20, 14, 20, 14);
  auto* titles = new QWidget;
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(2);
  titleColumn->addWidget(new Za4TextView(QStringLiteral("Scripture"), Za4Type::title, &Za4Colors::text, titles));
  subtitle_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, titles);
  titleColumn->addWidget(subtitle_);
  auto* controls = new QWidget;
  auto* controlRow = new Za4WrapLayout(controls, 8, 6);
  controlRow->setContentsMargins(0, 0, 0, 0);
  clickDoesCaption_ = new Za4TextView(QStringLiteral("Click does"), Za4Type::callout, &Za4Colors::text2, controls);
  controlRow->addWidget(clickDoesCaption_);
  clickDoes_ = new Za4SegmentedControl(
      {{.value = true, .label = QStringLiteral("Live on select"), .icon = TivroIcons::send},
       {.value = false, .label = QStringLiteral("Preview \u2192 Take"), .icon = TivroIcons::eye}},
      false, controls);
  clickDoes_->setObjectName(QStringLiteral("za4-scripture-click-does"));
  // Only reports the wish. The selection is set again from liveOnSelect at the next setParams, so
  // the owner's value decides.
  clickDoes_->setOnChanged([this](const QVariant& value) {
    if (params_.onLiveOnSelectChanged) params_.onLiveOnSelectChanged(value.toBool());
  });
  controlRow->addWidget(clickDoes_);
  headerRow_ = new Za4AdaptiveRow(820, titles, controls, band);
  headerRow_->setStretch(2, 3);
  headerRow_->setSecondAlignRight(true);
  margins->addWidget(headerRow_);
  return band;
}

QWidget* Za4ScriptureWorkspace::buildLookup() {
  auto* block = new QWidget(this);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(20, 14, 20, 8);
  column->setSpacing(8);
  reference_ = new Za4ScriptureReferenceField(block);
  Za4TextEditor* editor = reference_->editor();
  // textEdited fires for typing but not for setText, so an owner that writes the editor's text
  // gets no echo of it through onReferenceChanged.
  connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (params_.onReferenceChanged) params_.onReferenceChanged(text);
  });
  connect(editor, &QLineEdit::returnPressed, this, [this, editor] {
    if (params_.onReferenceSubmitted) params_.onReferenceSubmitted(editor->text());
  });
  // The tap only tells the owner; neither this handler nor setParams empties the editor. An owner
  // that wants the text gone clears it through referenceEditor().
  reference_->clearButton()->setOnTap([this] {
    if (params_.onClearReference) params_.onClearReference();
  });
  translation_ = new Za4ScriptureTranslationButton(block);
  referenceRow_ = new Za4AdaptiveRow(520, reference_, translation_, block);
  column->addWidget(referenceRow_);

  statusItems_ = new QWidget(block);
  auto* items = new Za4WrapLayout(statusItems_, 8, 4);
  items->setContentsMargins(0, 0, 0, 0);
  statusIcon_ = new Za4GlyphView(TivroIcons::check, 14, &Za4Colors::ok, statusItems_);
  items->addWidget(statusIcon_);
  statusText_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, statusItems_);
  items->addWidget(statusText_);
  // The error line shares its place with the icon and the plain text; refreshStatus shows the one
  // or the other by the kind of status.
  statusError_ = new Za4ErrorLine(QString(), 14, statusItems_);
  statusError_->setLiveRegion(true);
  items->addWidget(statusError_);
  statusDetail_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text3, statusItems_);
  items->addWidget(statusDetail_);
  auto* hint = new Za4TextView(kShorthandHint, Za4Type::callout, &Za4Colors::text3, block);
  statusRow_ = new Za4AdaptiveRow(688, statusItems_, hint, block);
  statusRow_->setSecondAlignRight(true);
  column->addWidget(statusRow_);
  return block;
}

QWidget* Za4ScriptureWorkspace::buildFooter() {
  auto* band = new ScriptureBand(true, this);
  band->setMinimumHeight(56);
  auto* margins = new QVBoxLayout(band);
  margins->setContentsMargins(20, 8, 20, 8);
  auto* text = new QWidget;
  auto* line = new QHBoxLayout(text);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  footerIcon_ = new Za4GlyphView(TivroIcons::info, 14, &Za4Colors::text2, text);
  line->addWidget(footerIcon_, 0, Qt::AlignTop);
  footerText_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, text);
  footerText_->setWrap(true);
  // Text and error line have the same stretch, so whichever is visible takes the free width.
  line->addWidget(footerText_, 1);
  footerError_ = new Za4ErrorLine(QString(), 16, text);
  footerError_->setMaxLines(2);
  footerError_->setLiveRegion(true);
  line->addWidget(footerError_, 1);
  // The template picture gets the same thumbnail cache as the slide tiles.
  templateBar_ = new Za4ScriptureTemplateBar(thumbnails_, band);
  footerRow_ = new Za4AdaptiveRow(600, text, templateBar_, band);
  footerRow_->setSecondAlignRight(true);
  margins->addWidget(footerRow_);
  return band;
}

Za4TextEditor* Za4ScriptureWorkspace::referenceEditor() const { return reference_->editor(); }
Za4IconButton* Za4ScriptureWorkspace::clearButton() const { return reference_->clearButton(); }
Za4Pressable* Za4ScriptureWorkspace::translationButton() const { return translation_; }
QString Za4ScriptureWorkspace::translationLabel() const { return translation_->label(); }
QString Za4ScriptureWorkspace::subtitle() const { return subtitle_->text(); }
// The count label exists only in the passage view, so the empty state gives an empty string.
QString Za4ScriptureWorkspace::slidePlanCount() const { return planCount_ ? planCount_->text() : QString(); }

QString Za4ScriptureWorkspace::statusText() const {
  // isVisibleTo asks whether the line would show if its container did. isVisible would be false
  // for a window not yet on screen and pick the wrong text.
  return statusError_->isVisibleTo(statusItems_) ? statusError_->message() : statusText_->text();
}
bool Za4ScriptureWorkspace::statusIsError() const { return statusError_->isVisibleTo(statusItems_); }
QString Za4ScriptureWorkspace::footerText() const {
  return footerError_->isVisibleTo(footerRow_) ? footerError_->message() : footerText_->text();
}
bool Za4ScriptureWorkspace::footerIsError() const { return footerError_->isVisibleTo(footerRow_); }

// Walks the cards because tiles_ is a hash and has no order. Cards whose tile has not been made
// yet are left out, so on a long plan the list can be shorter than the cards.
QList<Za4ThumbnailTile*> Za4ScriptureWorkspace::tiles() const {
  QList<Za4ThumbnailTile*> ordered;
  for (const TivroWorkspaceCardData& card : params_.cards)
    if (auto* tile = tiles_.value(card.key)) ordered << tile;
  return ordered;
}

// Replaces the whole state, so a callback or value left out is gone afterwards. The parameters are
// stored first because the refresh methods read params_, not an argument.
void Za4ScriptureWorkspace::setParams(Za4ScriptureWorkspaceParams params) {
  params_ = std::move(params);
  subtitle_->setText(params_.liveOnSelect ? QStringLiteral("Clicking a slide sends it live")
                                          : QStringLiteral("Nothing reaches the audience until you Take"));
  clickDoes_->setSelected(params_.liveOnSelect);
  // liveOnSelectHeld carries the reason the choice is locked: when present it disables the control
  // and becomes the tooltip of control and caption.
  clickDoes_->setEnabled(!params_.liveOnSelectHeld);
  clickDoes_->setToolTip(params_.liveOnSelectHeld ? *params_.liveOnSelectHeld : QString());
  clickDoesCaption_->setText(params_.liveOnSelectHeld ? kClickDoesUnreadable : QStringLiteral("Click does"));
  clickDoesCaption_->setToolTip(clickDoes_->toolTip());
  translation_->set(params_.selectedVersion, params_.translationName);
  // With no translations the tap handler is removed, as the menu would have nothing to offer.
  if (params_.bibleRows.isEmpty()) translation_->setOnTap(nullptr);
  else translation_->setOnTap([this] { openTranslationMenu(); });
  refreshStatus();
  refreshBody();
  refreshFooter();
  templateBar_->setParams(params_.templateBar);
}

// Shows the status by its kind: found gives the icon and coloured text, working the plain text,
// and problem the error line. The detail is independent of the kind and shows whenever it is
// present.
void Za4ScriptureWorkspace::refreshStatus() {
  const Za4ScriptureStatus& s = params_.status;
  statusIcon_->setVisible(s.kind == Za4ScriptureStatusKind::found);
  statusText_->setVisible(s.kind == Za4ScriptureStatusKind::working || s.kind == Za4ScriptureStatusKind::found);
  statusText_->setColor(s.kind == Za4ScriptureStatusKind::found ? &Za4Colors::ok : &Za4Colors::text2);
  statusText_->setText(s.text);
  statusError_->setVisible(s.kind == Za4ScriptureStatusKind::problem);
  // The message is emptied when there is no problem, so a hidden live region does not keep an old
  // error.
  statusError_->setMessage(s.kind == Za4ScriptureStatusKind::problem ? s.text : QString());
  statusDetail_->setVisible(s.detail.has_value());
  statusDetail_->setText(s.detail.value_or(QString()));
  statusItems_->updateGeometry();
}

void Za4ScriptureWorkspace::showEmpty(const QString& title, const QString& message) {
  // The same empty state is kept as it is; otherwise each setParams, even one per keystroke, would
  // swap in an identical view.
  if (bodyName_ == QStringLiteral("empty") && title == emptyTitle_ && message == emptyMessage_) return;
  auto* hero = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::book, title, message);
  hero->setObjectName(QStringLiteral("za4-scripture-empty"));
  bodyName_ = QStringLiteral("empty");
  emptyTitle_ = title;
  emptyMessage_ = message;
  // The pointers into the passage view must be null once the switcher replaces it. card_, grid_
  // and planCount_ are tested elsewhere to tell whether that view exists.
  passageView_ = nullptr;
  card_ = nullptr;
  plan_ = nullptr;
  planCount_ = nullptr;
  grid_ = nullptr;
  tiles_.clear();
  pictures_.clear();
  // Forgetting the keys makes the next passage count as a new plan, so it starts again from the
  // first batch, even if it has the same slides.
  planKeys_.clear();
  main_->setChild(new ScriptureFillBody(hero));
}

void Za4ScriptureWorkspace::refreshBody() {
  if (!params_.passage) {
    if (params_.status.kind == Za4ScriptureStatusKind::problem)
      showEmpty(QStringLiteral("Nothing found"), params_.status.text);
    else
      showEmpty(QStringLiteral("Look up a passage"),
                QStringLiteral("Type a reference above, or pick a book and chapter in the left rail."));
    return;
  }
  // The passage view is built once and then kept, along with its scroll position. A new view
  // already gets the current passage through its card, so only the other branch needs
  // refreshPassage.
  if (bodyName_ != QStringLiteral("passage")) {
    bodyName_ = QStringLiteral("passage");
    // Clears the remembered texts, which describe the empty state now being left.
    emptyTitle_.clear();
    emptyMessage_.clear();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("za4-scripture-passage-area"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(20, 8, 20, 16);
    card_ = new Za4ScripturePassageCard(*params_.passage);
    plan_ = new QWidget;
    auto* planColumn = new QVBoxLayout(plan_);
    planColumn->setContentsMargins(0, 0, 0, 0);
    planColumn->setSpacing(8);
    auto* planHeader = new QHBoxLayout;
    planHeader->addWidget(new Za4TextView(QStringLiteral("Slide plan"), Za4Type::bodyStrong, &Za4Colors::text, plan_));
    planHeader->addStretch(1);
    planCount_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text3, plan_);
    planHeader->addWidget(planCount_);
    planColumn->addLayout(planHeader);
    grid_ = new Za4TileGrid(200, plan_);
    planColumn->addWidget(grid_);
    planColumn->addStretch(1);
    passageRow_ = new Za4AdaptiveRow(820, card_, plan_, holder);
    passageRow_->setSecondColumnWidth(440);
    passageRow_->setTopAligned(true);
    passageRow_->setSpacing(16);
    margins->addWidget(passageRow_);
    margins->addStretch(1);
    scroll->setWidget(holder);
    za4StyleScrollArea(scroll, themeForLayout());
    passageView_ = scroll;
    main_->setChild(new ScriptureFillBody(scroll));
  } else {
    refreshPassage();
  }
  // Both branches end here: a new view has an empty grid to fill, and a kept one may have
  // different cards.
  refreshTiles();
}

// A passage with another reference gets a new, folded card; the same reference in another
// translation keeps the card and its fold.
void Za4ScriptureWorkspace::refreshPassage() {
  if (!card_ || !params_.passage) return;
  // The reference label decides, not the text: John 3:16 in another translation updates the card,
  // while John 3:17 replaces it.
  if (card_->referenceLabel() == params_.passage->referenceLabel()) {
    card_->setPassage(*params_.passage);
    return;
  }
  auto* fresh = new Za4ScripturePassageCard(*params_.passage);
  // The new card takes the old one's place in the row before the old one is released. deleteLater
  // puts the deletion off to the event loop, so a handler still running on the old card can
  // finish.
  passageRow_->replaceFirst(fresh);
  card_->deleteLater();
  card_ = fresh;
}

// Matches the tiles to the cards by key: known tiles are reused, new ones made, and those without
// a card released. Keys must be unique within a plan, since tiles_ and pictures_ hold one entry
// per key.
void Za4ScriptureWorkspace::refreshTiles() {
  if (!grid_) return;
  const qsizetype count = params_.cards.size();
  planCount_->setText(count == 1 ? QStringLiteral("1 slide") : QString::number(count) + QStringLiteral(" slides"));
  QStringList keys;
  keys.reserve(count);
  for (const TivroWorkspaceCardData& card : std::as_const(params_.cards)) keys << card.key;
  // A new plan starts with the tiles that fill the view; the rest follow a batch per turn.
  if (keys != planKeys_) {
    planKeys_ = keys;
    // An unchanged key list keeps the limit reached so far, so a mere selection change does not
    // drop tiles already made. If a batch were 10, a new plan of 25 cards would start with 10
    // tiles.
    tileLimit_ = std::min<qsizetype>(count, kTileBatch);
  }
  tileLimit_ = std::min(tileLimit_, count);
  QList<QWidget*> ordered;
  QHash<QString, Za4ThumbnailTile*> kept;
  const QColor bar = QColor::fromRgba(themeForLayout().c().groups.purple);
  for (qsizetype i = 0; i < tileLimit_; ++i) {
    // take() removes the tile from the old map and gives null for a new key. Whatever is left in
    // tiles_ after the loop therefore belongs to no card in the current range.
    Za4ThumbnailTile* tile = placeTile(i, tiles_.take(params_.cards[i].key), bar);
    kept.insert(params_.cards[i].key, tile);
    ordered << tile;
  }
  for (auto* gone : std::as_const(tiles_)) gone->deleteLater();
  // Drops the pictures of released tiles, as their pointers would soon dangle. erase returns the
  // next entry, so the loop steps on by itself only for entries it keeps.
  for (auto it = pictures_.begin(); it != pictures_.end();) it = kept.contains(it.key()) ? std::next(it) : pictures_.erase(it);
  tiles_ = kept;
  // Compares the tiles and their order, so the grid is laid out again only when one of them
  // changed, not when just a tile's content did.
  if (grid_->tiles() != ordered) grid_->setTiles(ordered);
  queueMoreTiles();
}

// Adds the tiles beyond the limit one batch per deferred call. The flag allows one pending call at
// a time, however often setParams runs, and the chain ends once the limit reaches the number of
// cards.
void Za4ScriptureWorkspace::queueMoreTiles() {
  if (moreTilesQueued_ || tileLimit_ >= params_.cards.size()) return;
  moreTilesQueued_ = true;
  deferCall(this, [this] {
    moreTilesQueued_ = false;
    // The workspace may have gone back to the empty state since the call was queued, and then
    // there is no grid to fill.
    if (!grid_) return;
    const qsizetype from = tileLimit_;
    // The cards are read now, not captured when queued, so a plan that changed in between is
    // served right. If a batch were 10, 25 cards would go from 10 to 20 and then to 25.
    tileLimit_ = std::min<qsizetype>(params_.cards.size(), from + kTileBatch);
    // Starts from the tiles already in the grid and appends, which keeps the card order because
    // the batches run upwards.
    QList<QWidget*> ordered = grid_->tiles();
    const QColor bar = QColor::fromRgba(themeForLayout().c().groups.purple);
    for (qsizetype i = from; i < tileLimit_; ++i) {
      Za4ThumbnailTile* tile = placeTile(i, tiles_.take(params_.cards[i].key), bar);
      tiles_.insert(params_.cards[i].key, tile);
      ordered << tile;
    }
    grid_->setTiles(ordered);
    queueMoreTiles();
  });
}

// Makes the tile of card `i` when `tile` is null, and brings it up to date with the card.
Za4ThumbnailTile* Za4ScriptureWorkspace::placeTile(qsizetype i, Za4ThumbnailTile* tile, const QColor& bar) {
  const TivroWorkspaceCardData& card = params_.cards[i];
  if (!tile) {
    auto* picture = new Za4SlideThumbnail(thumbnails_, card);
    tile = new Za4ThumbnailTile(picture, QString(), QString());
    tile->setObjectName(QStringLiteral("za4-scripture-tile-") + card.key);
    pictures_.insert(card.key, picture);
    // The key is copied into the handler because card refers into params_ and does not outlive the
    // next setParams.
    const QString key = card.key;
    // Finds the card again by key at the tap, so a reused tile sends the slide it has now. If the
    // card is gone or has no slide, nothing happens. Whether the slide goes live or to preview is
    // up to the owner of onShowSlide.
    tile->setOnTap([this, key] {
      for (const TivroWorkspaceCardData& c : params_.cards)
        if (c.key == key && c.slide && params_.onShowSlide) return params_.onShowSlide(*c.slide);
    });
    tile->setOnDoubleTap([this] {
      if (params_.onEditTemplate) params_.onEditTemplate();
    });
    tile->setOnContextMenu([this](const QPoint& pos) { openSlideMenu(pos); });
  } else if (Za4SlideThumbnail* picture = pictures_.value(card.key)) {
    picture->setCard(card);
  }
  // From here on the code runs for new and reused tiles alike, because number, selection and tally
  // can change while the key stays the same.
  const Za4WorkspaceTileData data = workspaceTileFor(card, int(i));
  tile->setNumber(data.numberLabel);
  tile->setLabel(data.title);
  tile->setSemanticLabel(data.semanticLabel);
  tile->setTally(data.tally);
  tile->setSelected(data.selected);
  tile->setAspectRatio(data.aspectRatio);
  tile->setBarColor(bar);
  tile->setMeta(card.slide ? std::optional(scriptureTileMeta(*card.slide)) : std::nullopt);
  // The tooltip depends on the click mode, so it is set on each update and not just when the tile
  // is made.
  tile->setTooltip(params_.liveOnSelect ? QStringLiteral("Click to send live. Double-click to edit the template.")
                                        : QStringLiteral("Click to preview. Double-click to edit the template."));
  return tile;
}

// Offers to save the passage and waits for the answer. The position is taken by value because a
// reference might not outlive the wait.
QCoro::Task<> Za4ScriptureWorkspace::openSlideMenu(QPoint globalPos) {
  // The save action is only given while no scripture action runs.
  if (params_.busy || !params_.onSavePassage) co_return;
  // The workspace can be destroyed while the menu is open; the guarded pointer turns null then,
  // and the code after the wait goes through it.
  QPointer<Za4ScriptureWorkspace> self = this;
  std::vector<TivroContextMenuEntry<int>> entries{
      TivroContextMenuAction<int>{.value = 1, .label = QStringLiteral("Save passage as presentation")}};
  auto menu = showTivroContextMenu<int>(this, globalPos, std::move(entries));
  const std::optional<int> chosen = co_await std::move(menu);
  // No choice means the menu was dismissed. The callback is tested again because setParams may
  // have replaced it during the wait.
  if (!self || !chosen || !self->params_.onSavePassage) co_return;
  self->params_.onSavePassage();
}

// Lets the user pick a translation below the pill and reports the version. The pill's own label
// changes only when the owner sends new parameters.
QCoro::Task<> Za4ScriptureWorkspace::openTranslationMenu() {
  // A hidden pill gives no sensible place to open the menu, and without rows it would be empty.
  if (!translation_->isVisible() || params_.bibleRows.isEmpty()) co_return;
  QPointer<Za4ScriptureWorkspace> self = this;
  const QPoint at = translation_->mapToGlobal(translation_->rect().bottomLeft());
  Za4MenuOptions options;
  options.filterHint = za4TranslationMenuFilterHint(params_.bibleRows);
  auto menu = showZa4Menu<QString>(translation_, at, za4TranslationMenuEntries(params_.bibleRows), std::move(options));
  const std::optional<QString> version = co_await std::move(menu);
  // Same checks as in openSlideMenu: the workspace still exists, something was chosen, and the
  // callback in force now is the one called.
  if (!self || !version || !self->params_.onVersionSelected) co_return;
  self->params_.onVersionSelected(*version);
}

// A message takes the place of the hint, and it counts as an error only when messageIsError is set
// as well. Without a message that flag has no effect and the normal hint shows.
void Za4ScriptureWorkspace::refreshFooter() {
  const bool error = params_.message && params_.messageIsError;
  const QString text = params_.message ? *params_.message : za4ScriptureFooterHint(params_.passage.has_value(), params_.liveOnSelect);
  footerError_->setVisible(error);
  // Of the two texts one is always empty, so neither widget keeps an old message while hidden.
  footerError_->setMessage(error ? text : QString());
  footerIcon_->setVisible(!error);
  footerText_->setVisible(!error);
  footerText_->setText(error ? QString() : text);
}

}  // namespace tivro

#include "moc_za4_scripture_workspace.cpp"
