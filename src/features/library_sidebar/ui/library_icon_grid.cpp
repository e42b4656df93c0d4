/*
 * Draws the folder icons as tiles and builds the two places to choose one: the dialog for a new
 * folder and a popover at a given point. The grid finds a tile by its accessible name, which the
 * tile's constructor sets to the icon name, so that text is also a lookup key and must not be
 * reworded or translated on its own. Both choosers create the grid without a pick callback and put
 * their own tap handlers on the tiles. Their answers travel back as the value with which the
 * enclosing route is popped.
 */
#include "features/library_sidebar/ui/library_icon_grid.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

namespace tivro {

Za4LibraryIconTile::Za4LibraryIconTile(const QString& name, char16_t glyph, bool selected, QWidget* parent)
    : Za4Pressable(parent), glyph_(glyph), selected_(selected) {
  setObjectName(QStringLiteral("za4-library-icon-") + name);
  setAccessibleName(name);
  Za4ToolTip::set(this, name);
  setFixedSize(36, 36);
}

void Za4LibraryIconTile::setSelected(bool selected) {
  // An unchanged tile skips the repaint, so moving the selection redraws just the tiles that
  // differ.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void Za4LibraryIconTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  // The 1.5 wide border is centred on the box edge and reaches 0.75 outwards; the inset of 1 keeps
  // it from being cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const Za4PressState s = pressState();
  // Selection is tested before hover, so a selected tile keeps its tint under the pointer.
  QColor fill = selected_ ? t.color(&Za4Colors::accentTint) : s.hovered ? t.color(&Za4Colors::fillH) : t.color(&Za4Colors::fill);
  p.setBrush(fill);
  p.setPen(selected_ ? QPen(t.color(&Za4Colors::accent), 1.5) : Qt::NoPen);
  p.drawRoundedRect(box, 8, 8);
  const QRectF glyphBox(box.center() - QPointF(9, 9), QSizeF(18, 18));
  za4PaintGlyph(p, glyphBox, glyph_, selected_ ? t.color(&Za4Colors::accentText) : t.color(&Za4Colors::text2));
}

Za4LibraryIconGrid::Za4LibraryIconGrid(std::optional<QString> selected, std::function<void(const QString&)> onPick,
                                       QWidget* parent)
    : Za4Widget(parent) {
  auto* layout = new Za4WrapLayout(this, 4, 4);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const Za4LibraryIcon& icon : za4LibraryIcons()) {
    auto* tile = new Za4LibraryIconTile(icon.name, icon.glyph, false, this);
    // The handler keeps its own copies of the callback and the name, as it outlives this
    // constructor and the loop.
    tile->setOnTap([onPick, name = icon.name] {
      if (onPick) onPick(name);
    });
    layout->addWidget(tile);
    tiles_ << tile;
  }
  // Comes after the loop because it marks tiles that must already be in tiles_.
  setSelected(std::move(selected));
}

void Za4LibraryIconGrid::setSelected(std::optional<QString> selected) {
  // No selection marks the default icon, while a name outside the set marks no tile.
  const QString name = selected.value_or(kDefaultLibraryIconName);
  for (Za4LibraryIconTile* tile : tiles_) tile->setSelected(tile->accessibleName() == name);
}

Za4LibraryIconTile* Za4LibraryIconGrid::tile(const QString& name) const {
  for (Za4LibraryIconTile* tile : tiles_)
    if (tile->accessibleName() == name) return tile;
  // An unknown name gives null; the callers below use the result unchecked because they pass names
  // from za4LibraryIcons(), the list the tiles were made from.
  return nullptr;
}

QWidget* makeNewLibraryDialog(std::function<void(std::optional<NewLibraryAnswer>)> onDone) {
  auto* body = new Za4Widget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* box = new Za4CommitField(QString(), body);  // the dialog reads the text when confirmed
  box->setFieldKey(QStringLiteral("za4-new-library-name"));
  box->setPlaceholder(QStringLiteral("Library"));
  Za4TextEditor* name = box->editor();
  column->addWidget(box);

  // Shared by the tile handlers, which write it, and by the answer, which reads it after this
  // function has returned.
  auto icon = std::make_shared<QString>(kDefaultLibraryIconName);
  auto* grid = new Za4LibraryIconGrid(*icon, {}, body);
  grid->setObjectName(QStringLiteral("za4-new-library-icons"));
  for (const Za4LibraryIcon& entry : za4LibraryIcons())
    grid->tile(entry.name)->setOnTap([icon, grid, picked = entry.name] {
      *icon = picked;
      grid->setSelected(picked);
    });
  column->addWidget(grid);

  // Only the first answer counts: Enter and a click may both arrive.
  auto done = std::make_shared<std::function<void(std::optional<NewLibraryAnswer>)>>(std::move(onDone));
  auto finish = [done](std::optional<NewLibraryAnswer> answer) {
    // The holder is emptied before the callback runs, so even an answer that arrives during the
    // callback finds nothing left to call.
    if (*done) std::exchange(*done, {})(std::move(answer));
  };
  // Becomes null when the editor is destroyed, in which case the answer carries an empty name.
  QPointer<Za4TextEditor> field = name;
  // Reads icon and name at the moment of confirming: "  Choir " becomes "Choir". A blank name is
  // passed on as empty, so the caller has to handle it.
  const auto answer = [icon, field] {
    return NewLibraryAnswer{.icon = *icon, .name = field ? field->text().trimmed() : QString()};
  };
  auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  cancel->setObjectName(QStringLiteral("za4-new-library-cancel"));
  cancel->setOnTap([finish] { finish(std::nullopt); });
  auto* create = new Za4Button(QStringLiteral("Create"), Za4ButtonKind::prominent);
  create->setObjectName(QStringLiteral("za4-new-library-create"));
  create->setOnTap([finish, answer] { finish(answer()); });
  QObject::connect(name, &QLineEdit::returnPressed, name, [finish, answer] { finish(answer()); });

  auto* card = new Za4AlertDialog(
      {.title = QStringLiteral("New folder"), .message = QStringLiteral("Name it and choose an icon to tell it apart."),
       .maxWidth = 360},
      body, {cancel, create});
  card->setObjectName(QStringLiteral("za4-new-library-dialog"));
  // Focus given to the card goes to the name field, so typing can start there.
  card->setFocusProxy(name);
  return card;
}

QCoro::Task<std::optional<NewLibraryAnswer>> showZa4NewLibraryDialog(QWidget* context) {
  // The callback is needed to build the card but must find the card's route later, so it shares
  // this holder, which is filled once the card exists.
  auto card = std::make_shared<QPointer<QWidget>>();
  QWidget* content = makeNewLibraryDialog([card](std::optional<NewLibraryAnswer> answer) {
    Za4Route* route = *card ? Za4Route::of(*card) : nullptr;
    if (!route) return;
    // Create pops the route with the answer, Cancel with no value.
    if (answer) route->pop(std::any(*answer));
    else route->pop();
  });
  *card = content;
  Za4Route* route = za4OpenDialog(context, content);
  if (!route) co_return std::nullopt;
  if (QWidget* field = content->findChild<QWidget*>(QStringLiteral("za4-new-library-name"))) field->setFocus();
  const auto outcome = co_await route->result();
  co_return za4RouteValue<NewLibraryAnswer>(outcome);
}

QCoro::Task<std::optional<QString>> pickLibraryIcon(QWidget* context, QPoint globalPoint,
                                                    std::optional<QString> selected) {
  const auto builder = [selected]() -> QWidget* {
    auto* pane = new Za4Widget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 12, 12, 12);
    // A tile that was picked closes the popover with its name.
    auto* grid = new Za4LibraryIconGrid(selected, {}, pane);
    for (const Za4LibraryIcon& icon : za4LibraryIcons())
      grid->tile(icon.name)->setOnTap([grid, name = icon.name] {
        if (Za4Route* route = Za4Route::of(grid)) route->pop(std::any(name));
      });
    layout->addWidget(grid);
    return pane;
  };
  // The popover is anchored to a rectangle, so the point is passed as one of 1 by 1.
  std::optional<QString> picked = co_await showZa4Popover<QString>(QRect(globalPoint, QSize(1, 1)), builder, context,
                                                                    QStringLiteral("Library icon"), {.width = 288});
  co_return picked;
}

}  // namespace tivro

#include "moc_library_icon_grid.cpp"
