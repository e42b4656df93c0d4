/*
 * Shows the template in force as a chip beside an edit button, and turns menu choices into
 * callbacks. A tap on the chip runs openMenu(), which waits for a choice and passes it to
 * choose(); rename and delete wait for a dialog as well. The bar doesn't change the template list
 * itself: the owner acts on the callback and sends the result back through setParams(). Both
 * coroutines can outlive the bar, so they check a QPointer after each wait before they touch it
 * again.
 */
#include "features/scripture/ui/za4_scripture_template_bar.h"

#include "features/library_sidebar/ui/name_dialogs.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_views.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace tivro {

// The chip that opens the template menu: picture, caption, name and chevron in one pressable
// surface.
class Za4ScriptureTemplateChip : public Za4BodyPressable {
 public:
  explicit Za4ScriptureTemplateChip(QWidget* parent) : Za4BodyPressable(6, parent) {
    setObjectName(QStringLiteral("za4-scripture-template"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 6, 4);
    row->setSpacing(8);
    picture_ = new QWidget(this);
    // The frame has a fixed size of its own, so the chip keeps its width when there is no picture.
    picture_->setFixedSize(64, 36);
    auto* pictureBox = new QVBoxLayout(picture_);
    pictureBox->setContentsMargins(0, 0, 0, 0);
    row->addWidget(picture_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new Za4TextView(QStringLiteral("Template"), Za4Type::label, &Za4Colors::text3, this));
    name_ = new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text, this);
    name_->setMaximumWidth(140);
    texts->addWidget(name_);
    row->addLayout(texts);
    row->addWidget(new Za4GlyphView(TivroIcons::chevronDown, 10, &Za4Colors::text2, this));
    sync();
  }

  // Without a card the thumbnail is deleted and the frame stays empty. With one, an existing
  // thumbnail just takes the new card; the cache passed in is used only when a thumbnail has to be
  // made.
  void setPicture(std::shared_ptr<SlideThumbnailCache> cache, const std::optional<TivroWorkspaceCardData>& card) {
    if (!card) {
      delete thumb_;
      thumb_ = nullptr;
      return;
    }
    if (thumb_) return thumb_->setCard(*card);
    thumb_ = new Za4SlideThumbnail(std::move(cache), *card, picture_);
    picture_->layout()->addWidget(thumb_);
  }
  void setName(const QString& name) { name_->setText(name); }
  QString name() const { return name_->text(); }

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override {
    const Za4PressState st = pressState();
    // Pressed is tested before hovered, since a pressed chip is normally under the pointer as
    // well.
    return {.color = st.pressed ? t.color(&Za4Colors::fillP) : st.hovered ? t.color(&Za4Colors::fillH) : QColor(Qt::transparent),
            .radius = 6};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()), currentDecoration());
  }

 private:
  QWidget* picture_;
  QPointer<Za4SlideThumbnail> thumb_;
  Za4TextView* name_;
};

// An id that matches no row falls back to the first: with rows "a" and "b", the active id "x"
// gives "a". The result is empty only when there are no rows.
std::optional<Za4ScriptureTemplateRow> za4ActiveTemplateRow(const QList<Za4ScriptureTemplateRow>& rows,
                                                            const QString& activeId) {
  for (const Za4ScriptureTemplateRow& row : rows)
    if (row.id == activeId) return row;
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

std::vector<TivroContextMenuEntry<Za4TemplateMenuChoice>> za4TemplateMenuEntries(
    const QList<Za4ScriptureTemplateRow>& rows, const QString& activeId) {
  using Action = TivroContextMenuAction<Za4TemplateMenuChoice>;
  const std::optional<Za4ScriptureTemplateRow> active = za4ActiveTemplateRow(rows, activeId);
  // Taken from the resolved row rather than from activeId, so an unknown id still puts the check
  // mark on the row whose name the chip shows.
  const QString id = active ? active->id : QString();
  // Also false when there are no rows, which disables Rename and Delete just as for a Classic
  // template.
  const bool userTemplate = active && !active->isClassic;
  std::vector<TivroContextMenuEntry<Za4TemplateMenuChoice>> entries;
  for (const Za4ScriptureTemplateRow& row : rows)
    entries.push_back(Action{.value = {Za4TemplateMenuKind::pick, row.id}, .label = row.name, .checked = row.id == id});
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(Action{.value = {Za4TemplateMenuKind::create, id}, .label = QStringLiteral("New template")});
  entries.push_back(
      Action{.value = {Za4TemplateMenuKind::rename, id}, .label = QStringLiteral("Rename\u2026"), .enabled = userTemplate});
  entries.push_back(Action{.value = {Za4TemplateMenuKind::remove, id},
                           .label = QStringLiteral("Delete"),
                           .enabled = userTemplate,
                           .tone = TivroContextMenuActionTone::danger});
  return entries;
}

Za4ScriptureTemplateBar::Za4ScriptureTemplateBar(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent)
    : QWidget(parent), thumbnails_(std::move(thumbnails)) {
  auto* row = new Za4WrapLayout(this, 8, 6);
  row->setContentsMargins(0, 0, 0, 0);
  chip_ = new Za4ScriptureTemplateChip(this);
  // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
  // the menu still gets its answer.
  chip_->setOnTap([this] { openMenu(); });
  row->addWidget(chip_);
  edit_ = new Za4Button(QStringLiteral("Edit template"), Za4ButtonKind::tinted, Za4ControlSize::large);
  edit_->setObjectName(QStringLiteral("za4-scripture-edit-template"));
  edit_->setIcon(TivroIcons::edit);
  edit_->setOnTap([this] {
    if (params_.onEdit) params_.onEdit();
  });
  row->addWidget(edit_);
}

Za4Pressable* Za4ScriptureTemplateBar::chip() const { return chip_; }

QString Za4ScriptureTemplateBar::shownName() const { return chip_->name(); }

// The name and the picture come by separate routes: the name from the resolved row, the picture
// from the thumbnail as given. A menu that is already open keeps the entries it was built with.
void Za4ScriptureTemplateBar::setParams(Za4ScriptureTemplateBarParams params) {
  params_ = std::move(params);
  const std::optional<Za4ScriptureTemplateRow> active = za4ActiveTemplateRow(params_.rows, params_.activeId);
  chip_->setName(active ? active->name : QString());
  chip_->setPicture(thumbnails_, params_.thumbnail);
}

QCoro::Task<> Za4ScriptureTemplateBar::openMenu() {
  QPointer<Za4ScriptureTemplateBar> self = this;
  QPointer<QWidget> chip = chip_;
  const QPoint at = chip_->mapToGlobal(chip_->rect().bottomLeft());
  // The entries are a snapshot. params_ may be replaced while the menu is open, so choose() works
  // out the active row again.
  auto entries = za4TemplateMenuEntries(params_.rows, params_.activeId);
  auto menu = showTivroContextMenu<Za4TemplateMenuChoice>(chip_, at, std::move(entries));
  const std::optional<Za4TemplateMenuChoice> choice = co_await std::move(menu);
  // Nothing to do once the chip has gone or nothing was chosen.
  if (!self || !chip || !chip->isVisible() || !choice) co_return;
  auto acting = self->choose(*choice);
  co_await std::move(acting);
}

// The choice is taken by value so that it stays in the coroutine's frame across the waits. active
// is a copy too: it keeps the id and name the dialog asked about, even if new parameters arrive
// meanwhile.
QCoro::Task<> Za4ScriptureTemplateBar::choose(Za4TemplateMenuChoice choice) {
  QPointer<Za4ScriptureTemplateBar> self = this;
  const std::optional<Za4ScriptureTemplateRow> active = za4ActiveTemplateRow(params_.rows, params_.activeId);
  switch (choice.kind) {
    case Za4TemplateMenuKind::pick:
      // Picking the template already in force does nothing, and neither does a pick when the rows
      // have since become empty.
      if (active && choice.id != active->id && params_.onSelect) params_.onSelect(choice.id);
      co_return;
    case Za4TemplateMenuKind::create:
      if (params_.onCreate) params_.onCreate();
      co_return;
    case Za4TemplateMenuKind::rename: {
      // Rename and delete act on the template in force, whatever row the menu was opened on.
      if (!active || active->isClassic) co_return;
      auto asking = showZa4NameDialog(this, QStringLiteral("Rename template"),
                                      QStringLiteral("The name shows in the Scripture footer."), active->name,
                                      QStringLiteral("Rename"));
      const std::optional<QString> name = co_await std::move(asking);
      // A dialog that returns no name, or an empty one, leaves the template as it was.
      if (!self || !name || name->isEmpty()) co_return;
      // The callback is read from the current parameters after the wait, while the id is the one
      // from before it, so the rename reaches the template named in the dialog.
      if (self->params_.onRename) self->params_.onRename(active->id, *name);
      co_return;
    }
    case Za4TemplateMenuKind::remove: {
      // The menu disables Delete for Classic, but the template in force may have changed since it
      // opened, so the test is repeated before asking.
      if (!active || active->isClassic) co_return;
      const QString title = QStringLiteral("Delete \u201C") + active->name + QStringLiteral("\u201D?");
      auto asking = showZa4Confirm(this, title, QStringLiteral("Scripture goes back to Classic."), QStringLiteral("Delete"), true);
      const bool confirmed = co_await std::move(asking);
      if (!self || !confirmed) co_return;
      if (self->params_.onDelete) self->params_.onDelete(active->id);
      co_return;
    }
  }
}

}  // namespace tivro

#include "moc_za4_scripture_template_bar.cpp"
