/*
 * Builds and shows the three import dialogs: running progress, the preview of text slides, and the
 * closing report. The make functions only assemble a card, while the show functions open it as a
 * route and, for preview and report, suspend until that route is popped. Progress is pushed in
 * from an observed value that redraws the body on each change. The preview answers through a
 * callback that pops the route with the chosen title, or with none on cancel. Small text and
 * number helpers stand apart from the widgets, so their rules can be used without a dialog.
 */
#include "features/left_sidebar/ui/import_dialogs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_key_bindings.h"
#include "ui/za4/za4_progress_bar.h"
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// Text wrapped to at most `maxLines` lines, the last cut with an ellipsis. Layouts ask for the
// height at the same few widths again and again; each is laid out once per text and font.
class ImportClampedText : public Za4Widget {
 public:
  ImportClampedText(QString text, Za4TextStyle style, int maxLines, Za4Token color, QWidget* parent = nullptr)
      : Za4Widget(parent), block_(std::move(text), style, maxLines), color_(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  void setText(const QString& text) {
    block_.text = text;
    // The cached heights belong to the old text, so they must go before updateGeometry makes the
    // layout ask again.
    heights_.clear();
    updateGeometry();
    update();
  }
  QString text() const { return block_.text; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const Za4Theme theme = themeForLayout();
    const QFont font = theme.font(block_.style);
    // A change of theme can bring another font, and a height measured with the old one would be
    // wrong even at the same width.
    if (font != font_) {
      heights_.clear();
      font_ = font;
    }
    for (const auto& [w, h] : heights_)
      if (w == width) return h;
    const int height = int(std::ceil(block_.heightFor(theme, width)));
    // At most eight widths are kept. A ninth pushes out the one measured first, even if it was
    // asked for recently.
    if (heights_.size() == 8) heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
  }
  QSize sizeHint() const override { return {240, heightForWidth(240)}; }
  // The minimum height is the one at width 240, not at 40, where the text would wrap into more
  // lines and demand a taller minimum.
  QSize minimumSizeHint() const override { return {40, heightForWidth(240)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Za4Theme t = theme();
    block_.paint(p, t, QPointF(0, 0), width(), QColor::fromRgba(t.colors->*color_));
  }

 private:
  Za4TextBlock block_;
  Za4Token color_;
  mutable QFont font_;
  mutable std::vector<std::pair<int, int>> heights_;  // width, height; the latest last
};

// The small filled dot of the stage in progress.
class ImportStageDot : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  QSize sizeHint() const override { return {14, 14}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(theme().colors->accent));
    p.drawEllipse(QRectF(4, 4, 6, 6));
  }
};

void clearLayout(QLayout* layout) {
  // takeAt gives the item to the caller, so both the widget and its item are deleted here.
  // Deleting a widget also deletes its children and its own layout, so a row wrapped in one holder
  // widget goes as a whole.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

// A scrolling column as tall as its content, up to `cap`.
class ImportCappedScroll : public QScrollArea {
 public:
  ImportCappedScroll(QWidget* content, int cap) : cap_(cap) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    QWidget* content = widget();
    // Content that wraps is measured at the offered width, other content by its size hint. With a
    // cap of 280, content of 500 gives 280 and scrolls, while content of 120 gives 120 and needs
    // no scrolling.
    const int h = content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
    return std::min(h, cap_);
  }
  QSize sizeHint() const override { return {380, heightForWidth(380)}; }
  // The minimum height equals the preferred one, so a tight layout is not told that it may squeeze
  // the column further.
  QSize minimumSizeHint() const override { return {100, sizeHint().height()}; }

 private:
  int cap_;
};

// A filled rounded box: the field around a one-line editor, a slide's card.
class ImportRoundedBox : public Za4Widget {
 public:
  ImportRoundedBox(Za4Token fill, QWidget* parent = nullptr) : Za4Widget(parent), fill_(fill) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(theme().colors->*fill_));
    p.drawRoundedRect(QRectF(rect()), 7, 7);
  }

 private:
  Za4Token fill_;
};

// The box is returned without a parent, and adding the editor to its layout moves the editor into
// the box. The caller has to place the box in a layout, which then gives it an owner.
QWidget* fieldFrame(Za4TextEditor* editor) {
  auto* box = new ImportRoundedBox(&Za4Colors::fill);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 6, 10, 6);
  row->addWidget(editor);
  return box;
}

QVBoxLayout* bareColumn(QWidget* body, int spacing) {
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// Follows the progress value: message, percentage, bar and the stages seen so far.
class ImportProgressBody : public Za4Widget {
 public:
  explicit ImportProgressBody(ImportProgressValue* progress) : progress_(progress) {
    auto* column = bareColumn(this, 8);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    message_ = new ImportClampedText({}, Za4Type::body, 2, &Za4Colors::text, this);
    message_->setObjectName(QStringLiteral("za4-import-progress-message"));
    percent_ = new Za4TextView({}, Za4TextStyle{13, 600, 18, 0, false, true}, &Za4Colors::text2, this);
    percent_->setObjectName(QStringLiteral("za4-import-progress-percent"));
    line->addWidget(message_, 1);
    line->addWidget(percent_, 0, Qt::AlignTop);
    column->addLayout(line);
    bar_ = new Za4ProgressBar(std::nullopt, 4, this);
    column->addWidget(bar_);
    column->addWidget(new Za4TextView(QStringLiteral("Output is not affected"), Za4Type::callout, &Za4Colors::text3, this));
    stages_ = new QVBoxLayout;
    stages_->setSpacing(4);
    column->addLayout(stages_);
    // The connection ends with whichever of the two objects is destroyed first, and progress_ is a
    // QPointer that then reads null, so the body does not own the value or depend on its lifetime.
    if (progress_) connect(progress_, &ImportProgressValue::changed, this, [this] { sync(); });
    sync();
  }

 private:
  // Rebuilds the stage rows from nothing on each change; only seen_ carries over between calls.
  // The constructor also runs it once, so a value set before the dialog existed shows at once.
  void sync() {
    if (!progress_) return;
    const DocumentImportProgress& p = progress_->value();
    noteImportStage(seen_, p.stage);
    message_->setText(p.message);
    percent_->setText(importPercentText(p));
    // While the total is unknown there is no fraction: the percentage is hidden and the bar is
    // handed an empty value.
    percent_->setVisible(importFraction(p).has_value());
    bar_->setValue(importFraction(p));
    clearLayout(stages_);
    const bool done = p.stage == DocumentImportStage::completed;
    for (qsizetype i = 0; i < seen_.size(); ++i) {
      auto* row = new QHBoxLayout;
      row->setSpacing(6);
      // The last stage seen is the one in progress. After preparing, rasterizingPages and
      // importingPageAssets, the first two rows get a check and the third a dot; completed adds no
      // row but turns that dot into a check.
      const bool checked = i + 1 < seen_.size() || done;
      QWidget* mark = checked ? static_cast<QWidget*>(new Za4GlyphView(TivroIcons::check, 14, &Za4Colors::ok))
                              : new ImportStageDot;
      mark->setObjectName(checked ? QStringLiteral("za4-import-stage-check") : QStringLiteral("za4-import-stage-dot"));
      row->addWidget(mark);
      auto* label = new Za4TextView(importStageLabel(seen_[i]), Za4Type::callout,
                                    checked ? &Za4Colors::text2 : &Za4Colors::text, this);
      label->setObjectName(QStringLiteral("za4-import-stage"));
      row->addWidget(label, 1);
      auto* holder = new QWidget(this);
      // setLayout moves the mark and the label under the holder, so clearLayout can later remove
      // the row by deleting one widget.
      holder->setLayout(row);
      row->setContentsMargins(0, 0, 0, 0);
      stages_->addWidget(holder);
      // A child created under a parent that is already visible starts hidden, so the row is shown
      // explicitly.
      holder->show();
    }
    updateGeometry();
  }

  // The card grows with the list of stages.
  bool event(QEvent* e) override {
    // Qt posts LayoutRequest when the rows change the layout. The route places the card again
    // before the base class handles the event; a body outside a route skips that step.
    if (e->type() == QEvent::LayoutRequest)
      if (Za4Route* route = Za4Route::of(this)) route->relayout();
    return Za4Widget::event(e);
  }

  QPointer<ImportProgressValue> progress_;
  QList<DocumentImportStage> seen_;
  ImportClampedText* message_;
  Za4TextView* percent_;
  Za4ProgressBar* bar_;
  QVBoxLayout* stages_;
};

Za4Button* dialogAction(const QString& label, Za4ButtonKind kind, const QString& keycap) {
  auto* button = new Za4Button(label, kind);
  button->setShortcut(keycap);
  return button;
}

// The callback must exist before the card it is built into, so it reaches the card through a
// shared holder that the caller fills afterwards. If the card or its route is gone, the call does
// nothing. T has to be the very type later read from the route's result, because std::any gives a
// value back only under its exact type.
template <class T>
std::function<void(T)> popWithValue(std::shared_ptr<QPointer<QWidget>> card) {
  return [card](T value) {
    if (Za4Route* route = *card ? Za4Route::of(*card) : nullptr) route->pop(std::any(std::move(value)));
  };
}

// Adds a plain "s" for counts other than one: 0 gives "0 slides" and 1 gives "1 slide". It
// therefore suits only words with a regular plural.
QString countOf(int count, const QString& word) {
  return count == 1 ? QStringLiteral("1 ") + word : QString::number(count) + u' ' + word + u's';
}

}  // namespace

QString importStageLabel(DocumentImportStage stage) {
  // Without a default case, a compiler can warn when a new stage has no label. The return after
  // the switch covers values outside the enum.
  switch (stage) {
    case DocumentImportStage::preparing: return QStringLiteral("Preparing");
    case DocumentImportStage::readingPowerPoint: return QStringLiteral("Reading PowerPoint");
    case DocumentImportStage::drawingShapes: return QStringLiteral("Drawing shapes");
    case DocumentImportStage::copyingPictures: return QStringLiteral("Copying pictures");
    case DocumentImportStage::rasterizingPages: return QStringLiteral("Rendering pages");
    case DocumentImportStage::importingPageAssets: return QStringLiteral("Importing page images");
    case DocumentImportStage::parsingText: return QStringLiteral("Reading text");
    case DocumentImportStage::creatingPresentation: return QStringLiteral("Creating the presentation");
    case DocumentImportStage::completed: return QStringLiteral("Done");
  }
  return {};
}

// Keeps the stages in order of appearance and merges only repeats in a row: preparing, preparing,
// drawingShapes, completed leaves preparing and drawingShapes. A stage that comes back after a
// different one is listed again.
void noteImportStage(QList<DocumentImportStage>& seen, DocumentImportStage stage) {
  if (stage == DocumentImportStage::completed) return;
  if (seen.isEmpty() || seen.last() != stage) seen.push_back(stage);
}

// A total below 1 means the extent is unknown, which also avoids a division by zero. The clamp
// keeps a count that overshoots its total, such as 12 of 10, at 1.0.
std::optional<double> importFraction(const DocumentImportProgress& progress) {
  if (progress.total < 1) return std::nullopt;
  return std::clamp(double(progress.current) / double(progress.total), 0.0, 1.0);
}

QString importPercentText(const DocumentImportProgress& progress) {
  const std::optional<double> fraction = importFraction(progress);
  // Rounds to the nearest whole percent, with halves going up: 3 of 8 is 0.375, so 37.5 becomes
  // "38%". An unknown fraction gives an empty text.
  return fraction ? QString::number(std::lround(*fraction * 100)) + u'%' : QString();
}

QWidget* makeImportProgressDialog(ImportProgressValue* progress, std::function<void()> onCancel) {
  QList<QWidget*> actions;
  // Without a cancel callback the dialog has no button at all.
  if (onCancel) {
    auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray);
    cancel->setObjectName(QStringLiteral("za4-import-progress-cancel"));
    QPointer<Za4Button> pressed = cancel;
    cancel->setOnTap([pressed, onCancel = std::move(onCancel)] {
      // Once tapped, the button is disabled, so a further tap returns here and does not call
      // onCancel again.
      if (!pressed || !pressed->isEnabled()) return;
      pressed->setEnabled(false);  // the import winds down; the card goes when it has
      onCancel();
    });
    actions << cancel;
  }
  auto* card = new Za4AlertDialog({.title = QStringLiteral("Importing slides"),
                                   .message = QStringLiteral("This can take a moment for large files."),
                                   .icon = TivroIcons::info,
                                   .maxWidth = 440},
                                  new ImportProgressBody(progress), actions);
  card->setObjectName(QStringLiteral("za4-import-progress"));
  return card;
}

// A click outside the card does not dismiss it. The caller gets the route back and can close the
// card through it when the import has ended.
Za4Route* showZa4ImportProgress(QWidget* context, ImportProgressValue* progress, std::function<void()> onCancel) {
  return za4OpenDialog(context, makeImportProgressDialog(progress, std::move(onCancel)), {.barrierDismissible = false});
}

QString slideCountText(int count) { return countOf(count, QStringLiteral("slide")); }

QString moreSlidesText(int slideCount) {
  // The 3 must match the number of slide cards the preview builds. Three slides give no line, 4
  // give "+1 more slide" and 10 give "+7 more slides".
  const int more = slideCount - 3;
  if (more < 1) return {};
  return more == 1 ? QStringLiteral("+1 more slide") : QStringLiteral("+%1 more slides").arg(more);
}

// Shortens the text before layout, so a huge slide is not measured in full for a few visible
// lines. It keeps one line more than the card shows, so that the clamped text still has something
// to cut and draws its ellipsis. For 5 lines, the cut falls at the sixth line break or after 6 *
// 160 = 960 characters, whichever comes first.
QString importPreviewExcerpt(const QString& text, int lines) {
  // More than a card's line holds even of the narrowest letters.
  constexpr qsizetype kMaxCharactersPerLine = 160;
  qsizetype end = std::min(text.size(), (lines + 1) * kMaxCharactersPerLine);
  qsizetype at = -1;
  for (int breaks = 0; breaks <= lines; ++breaks) {
    at = text.indexOf(u'\n', at + 1);
    // No further break, or one at or beyond the character limit, leaves the limit itself as the
    // end.
    if (at < 0 || at >= end) break;
    if (breaks == lines) end = at;
  }
  return text.left(end);
}

// Blanks around the title are dropped, and a field holding nothing else falls back to the
// proposal, so an emptied field never yields an empty title of its own.
QString chosenImportTitle(const QString& fieldText, const QString& proposed) {
  const QString trimmed = fieldText.trimmed();
  return trimmed.isEmpty() ? proposed : trimmed;
}

QWidget* makeTextImportPreviewDialog(const TextImportPreview& preview, std::function<void(std::optional<QString>)> onDone) {
  // The callback sits in a shared holder because several handlers can end the dialog: the field's
  // Return, both buttons and Escape. The first one empties the holder before calling, so later
  // ones find nothing to call and onDone runs at most once.
  auto done = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(onDone));
  const auto finish = [done](std::optional<QString> title) {
    if (*done) std::exchange(*done, {})(std::move(title));
  };
  auto* body = new Za4Widget;
  auto* column = bareColumn(body, 8);
  column->addWidget(new Za4TextView(QStringLiteral("Presentation title"), Za4Type::labelStrong, &Za4Colors::text2, body));
  auto* field = new Za4TextEditor(body);
  field->setObjectName(QStringLiteral("za4-import-title-field"));
  field->setText(preview.title);
  // The placeholder repeats the proposed title, so clearing the field shows the name that the
  // import will then use.
  field->setPlaceholderText(preview.title);
  column->addWidget(fieldFrame(field));
  auto* count = new Za4TextView(slideCountText(int(preview.slideTexts.size())), Za4Type::callout, &Za4Colors::text2, body);
  count->setObjectName(QStringLiteral("za4-import-slide-count"));
  column->addWidget(count);

  auto* list = new Za4Widget;
  auto* cards = bareColumn(list, 6);
  // At most three slides become cards, however long the text is; the remainder is only counted in
  // the line below them.
  for (qsizetype i = 0; i < preview.slideTexts.size() && i < 3; ++i) {
    auto* slideCard = new ImportRoundedBox(&Za4Colors::s2, list);
    slideCard->setObjectName(QStringLiteral("za4-import-slide-card"));
    auto* inner = new QVBoxLayout(slideCard);
    inner->setContentsMargins(10, 8, 10, 8);
    inner->setSpacing(2);
    inner->addWidget(new Za4TextView(QStringLiteral("Slide %1").arg(i + 1), Za4Type::labelStrong, &Za4Colors::text3, slideCard));
    constexpr int kPreviewLines = 5;
    inner->addWidget(new ImportClampedText(importPreviewExcerpt(preview.slideTexts[i], kPreviewLines), Za4Type::callout,
                                           kPreviewLines, &Za4Colors::text, slideCard));
    slideCard->setAutoFillBackground(false);
    cards->addWidget(slideCard);
  }
  if (const QString more = moreSlidesText(int(preview.slideTexts.size())); !more.isEmpty()) {
    auto* line = new Za4TextView(more, Za4Type::callout, &Za4Colors::text3, list);
    line->setObjectName(QStringLiteral("za4-import-more-slides"));
    cards->addWidget(line);
  }
  column->addWidget(new ImportCappedScroll(list, 280));

  QPointer<Za4TextEditor> titleField = field;
  const QString proposed = preview.title;
  // The title is read when confirming, not when the dialog is built. If the field is already gone,
  // the empty text makes chosenImportTitle return the proposal.
  const auto confirm = [finish, titleField, proposed] {
    finish(chosenImportTitle(titleField ? titleField->text() : QString(), proposed));
  };
  QObject::connect(field, &QLineEdit::returnPressed, field, confirm);
  auto* cancel = dialogAction(QStringLiteral("Cancel"), Za4ButtonKind::gray, QStringLiteral("Esc"));
  cancel->setObjectName(QStringLiteral("za4-import-cancel"));
  cancel->setOnTap([finish] { finish(std::nullopt); });
  auto* import = dialogAction(QStringLiteral("Import"), Za4ButtonKind::prominent, QStringLiteral("Enter"));
  import->setObjectName(QStringLiteral("za4-import-confirm"));
  import->setOnTap(confirm);
  const QString source = preview.sourceType == TextImportSourceType::clipboard ? QStringLiteral("Clipboard")
                                                                               : QStringLiteral("Text file");
  auto* card = new Za4AlertDialog({.title = QStringLiteral("Import text slides?"),
                                   // "Clipboard", not "Clipboard: Clipboard"
                                   .message = preview.sourceLabel == source ? source
                                                                            : source + QStringLiteral(": ") + preview.sourceLabel,
                                   .icon = TivroIcons::info,
                                   .maxWidth = 460},
                                  body, {cancel, import});
  // Focus given to the card goes on to the title field, so typing can begin without a click.
  card->setFocusProxy(field);
  auto* keys = new Za4KeyBindings(card);
  keys->bind(Qt::Key_Escape, [finish] { finish(std::nullopt); });
  return card;
}

QCoro::Task<std::optional<QString>> showZa4TextImportPreview(QWidget* context, TextImportPreview preview) {
  // The holder is still empty when the callback is made and is filled once the card exists, before
  // the route opens and a user can act.
  auto card = std::make_shared<QPointer<QWidget>>();
  const auto pop = popWithValue<std::optional<QString>>(card);
  QWidget* content = makeTextImportPreviewDialog(preview, [pop](std::optional<QString> title) { pop(std::move(title)); });
  *card = content;
  Za4Route* route = za4OpenDialog(context, content);
  if (!route) co_return std::nullopt;
  // The field is found by its object name, so this name must stay the same as the one set where
  // the dialog is built.
  if (QWidget* field = content->findChild<QWidget*>(QStringLiteral("za4-import-title-field"))) field->setFocus();
  const auto outcome = co_await route->result();
  // A route closed without a value of this type counts as a cancel, just like an explicit nullopt
  // from the Cancel button.
  co_return za4RouteValue<std::optional<QString>>(outcome).value_or(std::nullopt);
}

QString importReportMessage(const DocumentImportResult& result) {
  return countOf(result.slideCount, QStringLiteral("slide")) + QStringLiteral(", ") +
         countOf(result.pictureCount, QStringLiteral("picture"));
}

// The report has one outcome, so Done and the keys all close the route without a value. Report
// lines wrap, and the list scrolls once it is taller than 240.
QWidget* makeImportReportDialog(const DocumentImportResult& result) {
  auto* list = new Za4Widget;
  auto* lines = bareColumn(list, 4);
  for (const QString& text : result.reportLines) {
    auto* line = new Za4TextView(text, Za4Type::callout, &Za4Colors::text2, list);
    line->setObjectName(QStringLiteral("za4-import-report-line"));
    line->setWrap(true);
    lines->addWidget(line);
  }
  auto* scroll = new ImportCappedScroll(list, 240);
  auto* done = dialogAction(QStringLiteral("Done"), Za4ButtonKind::prominent, QStringLiteral("Enter"));
  done->setObjectName(QStringLiteral("za4-import-report-done"));
  auto* card = new Za4AlertDialog({.title = result.reportTitle,
                                   .message = importReportMessage(result),
                                   .icon = TivroIcons::info,
                                   .maxWidth = 420},
                                  scroll, {done});
  card->setObjectName(QStringLiteral("za4-import-report"));
  QPointer<QWidget> self = card;
  // The card is held by a QPointer, so a call after it has been destroyed does nothing.
  const auto close = [self] {
    if (Za4Route* route = self ? Za4Route::of(self) : nullptr) route->pop();
  };
  done->setOnTap(close);
  auto* keys = new Za4KeyBindings(card);
  keys->bind(Qt::Key_Escape, close);
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are bound.
  keys->bind(Qt::Key_Return, close);
  keys->bind(Qt::Key_Enter, close);
  return card;
}

// Completes when the report is closed, so a caller that awaits it continues only after the user
// has dismissed the card. If no route opens, it completes at once.
QCoro::Task<> showImportReport(QWidget* context, DocumentImportResult result) {
  Za4Route* route = za4OpenDialog(context, makeImportReportDialog(result));
  if (!route) co_return;
  co_await route->result();
}

}  // namespace tivro

#include "moc_import_dialogs.cpp"
