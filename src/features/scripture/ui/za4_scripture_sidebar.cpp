/*
 * Draws the rail as a list that is thrown away and built again on each change of parameters,
 * filter text or collapsed book. rebuild() filters the three groups, makes their rows and records
 * them by key. A tap calls back through params_, and the new selection shows once the owner passes
 * new parameters to setParams(). Since new rows change the scroll range later, the wanted scroll
 * position waits in keepScroll_ or anchoring_ until the bar's rangeChanged handler can apply it.
 */
#include "features/scripture/ui/za4_scripture_sidebar.h"

#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_views.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

namespace tivro {
namespace {

// Swaps characters one for one in its own copy, so the length stays the same and the caller's
// string is untouched.
QString dashesToHyphens(QString text) {
  for (QChar& c : text)
    if (c == QChar(0x2013) || c == QChar(0x2014) || c == QChar(0x2212)) c = QLatin1Char('-');
  return text;
}

// A chapter number to pick: 32 by 24, the accent tint when selected.
class ScriptureChapterChip : public Za4BodyPressable {
 public:
  ScriptureChapterChip(int chapter, bool selected, QWidget* parent)
      : Za4BodyPressable(6, parent), chapter_(chapter), selected_(selected) {
    // This name is also the key under which rebuild() files the chip, so
    // rowForKey("za4-chapter-3") finds chapter 3.
    setObjectName(QStringLiteral("za4-chapter-") + QString::number(chapter));
    setFixedSize(32, 24);
    setAccessibleName(QStringLiteral("Chapter ") + QString::number(chapter));
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    sync();
  }

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override {
    // Selection wins over hover: a selected chip keeps its tint under the pointer.
    return {.color = t.color(selected_ ? &Za4Colors::accentTint : pressState().hovered ? &Za4Colors::fillH : &Za4Colors::fill),
            .radius = 6};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    za4PaintDecoration(p, QRectF(rect()), currentDecoration());
    QFont font(za4MonoFamilies());
    font.setPixelSize(int(t.px(11)));
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    p.setFont(font);
    p.setPen(t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text));
    p.drawText(rect(), Qt::AlignCenter, QString::number(chapter_));
  }

 private:
  int chapter_;
  bool selected_;
};

Za4RowFrame* railRow(TivroGlyph icon, bool selected, QWidget* main, QWidget* trailing) {
  auto* row = new Za4RowFrame;
  row->setSelected(selected);
  row->setLeading({new Za4GlyphView(icon, 14, selected ? &Za4Colors::accentText : &Za4Colors::text2)});
  row->setMain(main);
  if (trailing) row->setTrailing(trailing);
  return row;
}

}  // namespace

bool za4ScriptureFilterMatches(const QString& text, const QString& query) {
  const QString q = dashesToHyphens(query.trimmed().toLower());
  if (q.isEmpty()) return true;
  return dashesToHyphens(text.toLower()).contains(q);
}

// A running download hides the name, and a Bible without a name is announced by its version alone,
// with no trailing comma.
QString za4BibleRowSemantics(const Za4BibleRow& row) {
  if (row.downloading) return row.version + QStringLiteral(", Downloading");
  if (!row.name.isEmpty()) return row.version + QStringLiteral(", ") + row.name;
  return row.version;
}

Za4ScriptureSidebar::Za4ScriptureSidebar(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-scripture-sidebar"));
  auto* column = new QVBoxLayout(this);
  // The free pixel at the right is where paintEvent() draws the separator; without it the children
  // would cover that line.
  column->setContentsMargins(0, 0, 1, 0);
  column->setSpacing(0);
  auto* top = new QVBoxLayout;
  top->setContentsMargins(10, 10, 10, 6);
  filter_ = new Za4SearchField(QStringLiteral("Filter"));
  filter_->setObjectName(QStringLiteral("za4-scripture-filter"));
  filter_->setOnChanged([this](const QString& text) {
    query_ = text;
    rebuild();
  });
  top->addWidget(filter_);
  column->addLayout(top);

  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget;
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(8, 4, 8, 8);
  rows_->setSpacing(0);
  scroll->setWidget(list_);
  za4StyleScrollArea(scroll, themeForLayout());
  column->addWidget(scroll, 1);
  // The rows come back a turn after a rebuild: the list is as far down once they are in place.
  QScrollBar* bar = scroll->verticalScrollBar();
  // Runs when the layout has given the new rows their height. Example: the picked row stood 120 px
  // down the viewport and now lies at y 500, so the target is 380. With a maximum of 300 the bar
  // goes to 300 and anchoring_ stays for a later, larger range; from 380 up the target is reached
  // and the anchor is dropped.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    // A picked book stays where the pointer picked it, as far as the list can scroll.
    QWidget* picked = anchoring_ ? keyed_.value(QStringLiteral("za4-book-") + anchoring_->first) : nullptr;
    if (picked && picked->isVisible()) {
      // The anchor replaces the plain saved position; left in place, that position could move the
      // list again on a later range change.
      keepScroll_.reset();
      const int target = std::max(0, picked->y() - anchoring_->second);
      bar->setValue(std::min(target, max));
      if (max >= target) anchoring_.reset();
      return;
    }
    // Waits until the range reaches the saved value, since setValue would clamp it. The exchange
    // empties keepScroll_ first, so the position is restored once.
    if (keepScroll_ && max >= *keepScroll_) bar->setValue(*std::exchange(keepScroll_, std::nullopt));
  });
  // The user scrolling the bar cancels both pending positions, so the list isn't pulled back
  // afterwards. setValue() doesn't emit this signal, so the handler above doesn't cancel itself.
  connect(bar, &QScrollBar::actionTriggered, this, [this] {
    keepScroll_.reset();
    anchoring_.reset();
  });

  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("za4-scripture-sidebar-footer"));
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(10, 8, 10, 8);
  auto* add = new Za4Button(QStringLiteral("Add Bible\u2026"), Za4ButtonKind::gray, Za4ControlSize::small, footer);
  add->setObjectName(QStringLiteral("za4-scripture-add-bible"));
  add->setIcon(TivroIcons::plus);
  add->setOnTap([this] {
    if (params_.onAddBible) params_.onAddBible();
  });
  footerRow->addWidget(add);
  footerRow->addStretch(1);
  offline_ = new Za4TextView(QString(), Za4Type::label, &Za4Colors::text3, footer);
  footerRow->addWidget(offline_);
  column->addWidget(footer);
  // Comes last because rebuild() uses scroll_, rows_ and offline_, which must exist by then. It
  // also gives the empty rail its headings and notes before the first setParams().
  rebuild();
}

void Za4ScriptureSidebar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRect(width() - 1, 0, 1, height()), t.color(&Za4Colors::sep));
  // The footer's hairline.
  if (auto* footer = findChild<QWidget*>(QStringLiteral("za4-scripture-sidebar-footer")))
    p.fillRect(QRect(0, footer->y(), width() - 1, 1), t.color(&Za4Colors::sep));
}

// The row handlers look up their callback in params_ when tapped, so they use the latest set.
// query_ and collapsedBook_ aren't part of the parameters and outlast this call.
void Za4ScriptureSidebar::setParams(Za4ScriptureSidebarParams params) {
  params_ = std::move(params);
  rebuild();
}

void Za4ScriptureSidebar::setQuery(const QString& query) {
  filter_->setText(query);
  query_ = query;
  rebuild();
}

// Null for a key that isn't shown now. The pointer holds only until the next rebuild(), which
// schedules the row for deletion.
QWidget* Za4ScriptureSidebar::rowForKey(const QString& key) const { return keyed_.value(key); }
// Holds rows and chapter blocks in display order; the single chapter chips are reachable through
// rowForKey() but not listed here.
QStringList Za4ScriptureSidebar::shownKeys() const { return order_; }
QStringList Za4ScriptureSidebar::notes() const { return notes_; }
// False for a collapsed block and also for a book that has no block, such as one that isn't
// selected or is filtered out.
bool Za4ScriptureSidebar::chaptersShown(const QString& book) const { return chapterBlocks_.value(book, false); }
QString Za4ScriptureSidebar::offlineText() const { return offline_->text(); }

void Za4ScriptureSidebar::addHeading(const QString& text, QWidget* trailing) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(6, 10, 2, 4);
  auto* label = new Za4TextView(text, Za4Type::labelStrong, &Za4Colors::text2, row);
  label->setAccessibleDescription(QStringLiteral("heading"));
  line->addWidget(label, 1);
  if (trailing) line->addWidget(trailing);
  rows_->addWidget(row);
}

void Za4ScriptureSidebar::addNote(const QString& text) {
  auto* note = new Za4TextView(text, Za4Type::label, &Za4Colors::text3);
  note->setContentsMargins(6, 4, 6, 4);
  notes_ << text;
  rows_->addWidget(note);
}

// Rows of one group stand 1 px apart.
void Za4ScriptureSidebar::addRow(const QString& key, QWidget* row) {
  // The gap goes in only if the item before is itself a keyed row. After a heading or a note there
  // is none, so the first row of a group adds no extra pixel.
  if (!order_.isEmpty() && rows_->count() > 0) {
    QWidget* last = rows_->itemAt(rows_->count() - 1)->widget();
    if (last && keyed_.values().contains(last)) rows_->addSpacing(1);
  }
  row->setObjectName(key);
  keyed_.insert(key, row);
  order_ << key;
  rows_->addWidget(row);
}

// The old rows leave the layout first, then the key maps are cleared, so no lookup can return a
// row that is about to be deleted. Bibles, recents and books follow in that order, and the picked
// book's anchor is armed at the end.
void Za4ScriptureSidebar::rebuild() {
  // A position already waiting is kept: on a second rebuild before the layout has caught up, the
  // bar's value may no longer be where the user left the list.
  if (const int value = scroll_->verticalScrollBar()->value(); value > 0 && !keepScroll_) keepScroll_ = value;
  // Rows go on the next turn: the tap that led here may still be running in one of them.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    // Deletes only the layout item, which doesn't own its widget; spacers and the final stretch go
    // this way too.
    delete item;
  }
  keyed_.clear();
  order_.clear();
  notes_.clear();
  chapterBlocks_.clear();

  auto* add = new Za4IconButton(TivroIcons::plus, QStringLiteral("Add Bible"), Za4ControlSize::mini);
  add->setObjectName(QStringLiteral("za4-scripture-add-bible-mini"));
  add->setOnTap([this] {
    if (params_.onAddBible) params_.onAddBible();
  });
  addHeading(QStringLiteral("Bibles"), add);
  bool anyBible = false;
  for (const Za4BibleRow& bible : params_.bibles) {
    // One match in either field is enough: "kjv" finds the version even if the name is empty.
    if (!za4ScriptureFilterMatches(bible.version, query_) && !za4ScriptureFilterMatches(bible.name, query_)) continue;
    anyBible = true;
    auto* main = new QWidget;
    auto* line = new QHBoxLayout(main);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* version = new Za4TextView(bible.version, Za4Type::bodyStrong, &Za4Colors::text, main);
    version->setMinimumWidth(30);
    version->setMaximumWidth(56);
    line->addWidget(version);
    auto* detail = new Za4TextView(bible.downloading ? QStringLiteral("Downloading") : bible.name, Za4Type::body,
                                   bible.downloading ? &Za4Colors::text3 : &Za4Colors::text2, main);
    line->addWidget(detail, 1);
    // A Bible still downloading gets neither the check mark nor a tap handler, even when it is the
    // selected one.
    QWidget* check = bible.selected && !bible.downloading ? new Za4GlyphView(TivroIcons::check, 12, &Za4Colors::accentText) : nullptr;
    Za4RowFrame* row = railRow(TivroIcons::book, bible.selected, main, check);
    row->setSemanticLabel(za4BibleRowSemantics(bible));
    if (!bible.downloading) {
      // The handler needs its own copy: the loop's reference points into params_, which
      // setParams() replaces.
      const QString v = bible.version;
      row->setOnTap([this, v] {
        if (params_.onSelectVersion) params_.onSelectVersion(v);
      });
    }
    addRow(QStringLiteral("za4-bible-") + bible.version, row);
  }
  // A blank query means the list itself has no Bibles; otherwise the filter has removed them.
  if (!anyBible) addNote(query_.trimmed().isEmpty() ? QStringLiteral("No Bibles yet") : QStringLiteral("No matches"));

  // Collected before anything is added, so the heading is left out when no recent matches. The
  // Bibles and Books headings stay and get a note instead.
  QList<ScriptureRecent> recents;
  for (const ScriptureRecent& r : params_.recents)
    if (za4ScriptureFilterMatches(r.label, query_)) recents << r;
  if (!recents.isEmpty()) {
    addHeading(QStringLiteral("Recent"));
    for (const ScriptureRecent& r : recents) {
      const bool selected = params_.activeReferenceLabel && *params_.activeReferenceLabel == r.label;
      auto* label = new Za4TextView(r.label, selected ? Za4Type::bodyStrong : Za4Type::body, &Za4Colors::text);
      auto* count = new Za4TextView(QString::number(r.verseCount) + QStringLiteral(" v"), Za4Type::label, &Za4Colors::text3);
      Za4RowFrame* row = railRow(TivroIcons::history, selected, label, count);
      row->setSemanticLabel(r.label + QStringLiteral(", ") + za4VerseCount(r.verseCount));
      const QString l = r.label;
      row->setOnTap([this, l] {
        if (params_.onSelectRecent) params_.onSelectRecent(l);
      });
      addRow(QStringLiteral("za4-recent-") + r.label, row);
    }
  }

  addHeading(QStringLiteral("Books"));
  bool anyBook = false;
  for (const QString& book : params_.books) {
    if (!za4ScriptureFilterMatches(book, query_)) continue;
    anyBook = true;
    const bool selected = params_.selectedBook && *params_.selectedBook == book;
    // The selected book is open unless the user closed it. With "John" selected, an empty
    // collapsedBook_ or one holding "Mark" leaves it expanded; "John" collapses it.
    const bool expanded = selected && collapsedBook_ != book;
    auto* row = new Za4TreeRow(TivroIcons::book, book);
    row->setExpandable(true);
    row->setExpanded(expanded);
    row->setOnTap([this, book] { tapBook(book); });
    // Capturing the state is enough, because a change of it goes through rebuild(), which makes a
    // new handler.
    row->setOnToggle([this, book, expanded] { toggleBook(book, expanded); });
    addRow(QStringLiteral("za4-book-") + book, row);
    // params_.chapters belongs to the selected book, so no other book gets a block. The block is
    // made even when collapsed, and chapterBlocks_ records which of the two it is.
    if (selected && !params_.chapters.isEmpty()) {
      auto* chips = new QWidget;
      auto* wrap = new Za4WrapLayout(chips, 4, 4);
      wrap->setContentsMargins(26, 4, 4, 6);
      for (int chapter : params_.chapters) {
        auto* chip = new ScriptureChapterChip(chapter, params_.selectedChapter && *params_.selectedChapter == chapter, chips);
        chip->setOnTap([this, chapter] {
          if (params_.onSelectChapter) params_.onSelectChapter(chapter);
        });
        keyed_.insert(chip->objectName(), chip);
        wrap->addWidget(chip);
      }
      auto* block = new Za4Expand(chips, expanded, true);
      addRow(QStringLiteral("za4-chapters-") + book, block);
      chapterBlocks_.insert(book, expanded);
    }
  }
  if (!anyBook) addNote(query_.trimmed().isEmpty() ? QStringLiteral("No books") : QStringLiteral("No matches"));
  rows_->addStretch(1);
  // The anchor is handed over only now, when keyed_ holds the new rows, so the scroll handler
  // measures the new row and not the one that was tapped.
  if (pickedAt_) {
    // Placed once the rebuilt rows have their places (the scroll range follows them).
    anchoring_ = std::exchange(pickedAt_, std::nullopt);
    QToolTip::hideText();
  }
  offline_->setText(QString::number(params_.offlineCount) + QStringLiteral(" offline"));
}

// Subtracting the scroll value turns the row's place in the list into its place in the viewport: y
// 900 at scroll 780 gives 120. A book without a row leaves pickedAt_ unchanged.
void Za4ScriptureSidebar::notePicked(const QString& book) {
  if (QWidget* row = keyed_.value(QStringLiteral("za4-book-") + book))
    pickedAt_ = std::pair(book, row->y() - scroll_->verticalScrollBar()->value());
}

// Tapping the selected book opens it again if it was collapsed, but doesn't close it; closing is
// left to toggleBook(). For another book nothing is rebuilt here: the list changes when the owner
// answers with new parameters.
void Za4ScriptureSidebar::tapBook(const QString& book) {
  collapsedBook_.reset();
  const bool selected = params_.selectedBook && *params_.selectedBook == book;
  if (!selected && params_.onSelectBook) {
    // Must precede the callback, which may lead straight to setParams() and a rebuild that already
    // needs the position.
    notePicked(book);
    params_.onSelectBook(book);
  } else {
    rebuild();
  }
}

// For the selected book this only flips the local collapsed state: expanded true stores the book,
// false clears it. Toggling another book selects it, and with collapsedBook_ cleared it arrives
// expanded.
void Za4ScriptureSidebar::toggleBook(const QString& book, bool expanded) {
  const bool selected = params_.selectedBook && *params_.selectedBook == book;
  if (selected) {
    collapsedBook_ = expanded ? std::optional(book) : std::nullopt;
    rebuild();
    return;
  }
  collapsedBook_.reset();
  if (params_.onSelectBook) {
    notePicked(book);
    params_.onSelectBook(book);
  }
}

}  // namespace tivro

#include "moc_za4_scripture_sidebar.cpp"
