// Renaming in place and drag and drop of the sidebar's rows.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "features/library_sidebar/ui/library_sidebar_parts.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

// Reads a drag's data back into the form that mimeOf wrote. A null mime or one with neither format
// gives an empty payload, which acceptsDrop turns down. The colour and icon are set only when
// their keys are present, so a folder without them comes back without them.
SidebarDragPayload payloadOf(const QMimeData* mime) {
  SidebarDragPayload payload;
  if (!mime) return payload;
  if (mime->hasFormat(kSidebarPresentationMime))
    payload.presentationId = QString::fromUtf8(mime->data(kSidebarPresentationMime));
  if (mime->hasFormat(kSidebarLibraryMime)) {
    const QJsonObject o = QJsonDocument::fromJson(mime->data(kSidebarLibraryMime)).object();
    ContentLibrary library{.id = o.value("id").toString(), .name = o.value("name").toString()};
    // JSON numbers are doubles. A 32-bit colour such as 4294901760 still comes through exactly,
    // because a double holds whole numbers up to 53 bits.
    if (o.contains("colorValue")) library.colorValue = qint64(o.value("colorValue").toDouble());
    if (o.contains("iconName")) library.iconName = o.value("iconName").toString();
    payload.library = library;
  }
  return payload;
}

// The caller owns the result until it hands it to QDrag::setMimeData, which takes it over. Keys
// and formats must stay in step with payloadOf.
QMimeData* mimeOf(const SidebarDragPayload& payload) {
  auto* mime = new QMimeData;
  if (payload.presentationId) mime->setData(kSidebarPresentationMime, payload.presentationId->toUtf8());
  if (const auto& l = payload.library) {
    QJsonObject o{{"id", l->id}, {"name", l->name}};
    if (l->colorValue) o.insert("colorValue", double(*l->colorValue));
    if (l->iconName) o.insert("iconName", *l->iconName);
    mime->setData(kSidebarLibraryMime, QJsonDocument(o).toJson(QJsonDocument::Compact));
  }
  return mime;
}

// Tries the two row types that can show a highlight; for other widgets it does nothing.
void setRowDropHighlight(QWidget* row, bool on) {
  if (auto* tree = qobject_cast<Za4TreeRow*>(row)) tree->setDropHighlight(on);
  else if (auto* frame = qobject_cast<Za4RowFrame*>(row)) frame->setDropHighlight(on);
}

// The 208 by 28 card that follows the pointer.
QPixmap dragGhost(const QWidget* source, TivroGlyph glyph, const QString& title) {
  const Za4Theme t = Za4Theme::of(source);
  const qreal dpr = source->devicePixelRatioF();
  // The pixmap is sized in device pixels and then told its ratio, so the drawing below stays in
  // logical units. At a ratio of 2 it holds 432 by 72 pixels but still paints as 216 by 36.
  QPixmap pixmap(QSize(216, 36) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The margin around the card leaves room for the shadow, which is the same shape 2 lower: it
  // ends at 2 + 28 + 2 = 32, inside the height of 36.
  const QRectF card(4, 2, 208, 28);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawRoundedRect(card.translated(0, 2), 6, 6);
  p.setBrush(t.color(&Za4Colors::surface));
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawRoundedRect(card, 6, 6);
  za4PaintGlyph(p, QRectF(card.left() + 6, card.top() + 7, 14, 14), TivroIcons::dragHandle, t.color(&Za4Colors::text3));
  za4PaintGlyph(p, QRectF(card.left() + 24, card.top() + 6, 16, 16), glyph, t.color(&Za4Colors::text2));
  p.setFont(t.font(Za4Type::body));
  p.setPen(t.color(&Za4Colors::text));
  // The text is 208 - 54 = 154 wide and starts 46 in, which leaves 8 free at the card's right
  // edge. Longer titles are cut with an ellipsis.
  const QRectF text(card.left() + 46, card.top(), card.width() - 54, card.height());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(title, Qt::ElideRight, int(text.width())));
  return pixmap;
}

// One filter serves a row both as drag source and as drop target. makeDraggable fills source and
// makeDropTarget fills targetKey; while either is empty, that half stays idle. The filter is a
// child of the row and dies with it.
class SidebarRowDrag : public QObject {
 public:
  SidebarRowDrag(Za4LibrarySidebar* sidebar, QWidget* row) : QObject(row), sidebar_(sidebar), row_(row) {
    row->installEventFilter(this);
  }
  std::optional<SidebarDragPayload> source;
  TivroGlyph glyph = 0;
  QString title;
  std::optional<QString> targetKey;

 protected:
  // Presses and releases are noted but passed on, so the row's own taps still work. The move that
  // starts a drag and the drag events themselves are consumed.
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) pressAt_ = m->position().toPoint();
        break;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (source && pressAt_ && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
          // The press is copied and cleared before the drag starts, because exec runs its own
          // event loop. With pressAt_ still set, a later move could start a second drag from the
          // same press.
          const QPoint grab = *pressAt_;
          pressAt_.reset();
          startDrag(grab);
          return true;
        }
        break;
      }
      case QEvent::MouseButtonRelease: pressAt_.reset(); break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. The answer is
        // worked out again on each move, since the sidebar's state can change during a drag.
        auto* d = static_cast<QDragMoveEvent*>(e);
        const bool ok = targetKey && sidebar_ && sidebar_->acceptsDrop(*targetKey, payloadOf(d->mimeData()));
        setRowDropHighlight(row_, ok);
        if (ok) d->acceptProposedAction();
        else d->ignore();
        return true;
      }
      case QEvent::DragLeave: setRowDropHighlight(row_, false); return true;
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        setRowDropHighlight(row_, false);
        if (targetKey && sidebar_) {
          // Key and payload are copied out here because the mime data belongs to the drag and may
          // be gone when the timer fires.
          const QString key = *targetKey;
          const SidebarDragPayload payload = payloadOf(d->mimeData());
          d->acceptProposedAction();
          // The drop may rebuild the rows, this one included: act after the drag has ended.
          QTimer::singleShot(0, sidebar_, [sidebar = sidebar_, key, payload] {
            if (sidebar) sidebar->drop(key, payload);
          });
        }
        return true;
      }
      default: break;
    }
    return false;
  }

 private:
  void startDrag(QPoint grab) {
    // exec returns only when the drag is over, and a rebuild in the meantime can delete the row
    // and this filter with it. Hence the guarded local copies: after exec no member may be
    // touched.
    QPointer<QWidget> row = row_;
    QPointer<Za4LibrarySidebar> sidebar = sidebar_;
    const bool isItem = source->presentationId.has_value();
    auto* drag = new QDrag(row_);
    drag->setMimeData(mimeOf(*source));
    const QPixmap ghost = dragGhost(row_, glyph, title);
    drag->setPixmap(ghost);
    // The ghost can be narrower than the row, so the grab point is held inside the card. A press
    // at x 300 becomes 212, the card's right edge.
    drag->setHotSpot(QPoint(std::clamp(grab.x(), 4, 212), std::clamp(grab.y(), 2, 30)));
    // The row takes ownership of the effect, and setting a null effect after the drag deletes it.
    auto* fade = new QGraphicsOpacityEffect(row_);
    fade->setOpacity(0.48);
    row_->setGraphicsEffect(fade);
    if (isItem && sidebar) sidebar->setDraggingItem(true);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (row) row->setGraphicsEffect(nullptr);
    if (isItem && sidebar) sidebar->setDraggingItem(false);
  }

  QPointer<Za4LibrarySidebar> sidebar_;
  QWidget* row_;
  std::optional<QPoint> pressAt_;
};

// Hands back the row's existing filter, so that a row which is both draggable and a target keeps
// both roles in one object. With two filters, the one installed last would consume the drag events
// before the other saw them.
SidebarRowDrag* rowDragOf(Za4LibrarySidebar* sidebar, QWidget* row) {
  // No meta-object of its own, so findChild would match any child: look by type.
  for (QObject* child : row->children())
    if (auto* existing = dynamic_cast<SidebarRowDrag*>(child)) return existing;
  return new SidebarRowDrag(sidebar, row);
}

}  // namespace

SidebarRenameField::SidebarRenameField(const QString& text, std::function<void(std::optional<QString>)> onDone,
                                       QWidget* parent)
    : Za4TextEditor(parent), onDone_(std::move(onDone)) {
  setObjectName(QStringLiteral("za4-sidebar-rename"));
  setFrame(false);
  setText(text);
  selectAll();
  // Watching the whole application catches clicks on widgets that take no focus, which would cause
  // no focusOutEvent here.
  qApp->installEventFilter(this);
}

SidebarRenameField::~SidebarRenameField() { qApp->removeEventFilter(this); }

// The callback is moved out before it runs. If it leads to another finish, say through a loss of
// focus during a rebuild, that call finds onDone_ empty and returns.
void SidebarRenameField::finish(std::optional<QString> text) {
  if (!onDone_) return;
  auto done = std::exchange(onDone_, {});
  done(std::move(text));
}

void SidebarRenameField::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return finish(text());
  if (e->key() == Qt::Key_Escape) return finish(std::nullopt);
  Za4TextEditor::keyPressEvent(e);
}

void SidebarRenameField::focusOutEvent(QFocusEvent* e) {
  Za4TextEditor::focusOutEvent(e);
  // Losses of focus before showEvent's timer has run are ignored, as editing has not begun. The
  // timer is tied to the field, so it lapses if the field is deleted first.
  if (focused_) QTimer::singleShot(0, this, [this] { finish(text()); });
}

void SidebarRenameField::showEvent(QShowEvent* e) {
  Za4TextEditor::showEvent(e);
  // Focus once laid out.
  QTimer::singleShot(0, this, [this] {
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // From here on a loss of focus ends the renaming.
    focused_ = true;
  });
}

bool SidebarRenameField::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && onDone_) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Clicks in the field, in its children or in another window, such as a dialog, leave the
    // renaming open.
    if (w && w != this && !isAncestorOf(w) && w->window() == window()) {
      // The text is taken at the press, while finishing waits for the next turn of the event loop,
      // so the click reaches its target first. Returning false below lets it through.
      const QString current = text();
      QTimer::singleShot(0, this, [this, current] { finish(current); });
    }
  }
  return false;
}

void SidebarDashedPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  Za4DashedBorderPainter{.color = theme().color(&Za4Colors::sepS), .radius = 8}.paint(p, size());
}

QWidget* Za4LibrarySidebar::makeRenameField(const QString& key, const QString& current) {
  // A non-empty renameText_ wins over the title as the starting text. The result is still compared
  // with the title, so going back to the old name counts as no change.
  const QString start = renameText_.isEmpty() ? current : renameText_;
  QPointer<Za4LibrarySidebar> self = this;
  auto* field = new SidebarRenameField(start, [self, key, current](std::optional<QString> text) {
    if (!self) return;
    self->finishRename(key, text ? renameResult(*text, current) : std::nullopt);
  });
  renameField_ = field;
  return field;
}

void Za4LibrarySidebar::makeDraggable(QWidget* rowWidget, SidebarDragPayload payload, TivroGlyph glyph,
                                      const QString& title) {
  // While the library can't change no drag source is set, so the row's moves stay ordinary mouse
  // moves.
  if (!libraryCanChange()) return;
  SidebarRowDrag* drag = rowDragOf(this, rowWidget);
  drag->source = std::move(payload);
  drag->glyph = glyph;
  drag->title = title;
}

void Za4LibrarySidebar::makeDropTarget(QWidget* rowWidget, const QString& rowKey) {
  // Without this Qt sends the row no drag events, and the filter's drop half would have nothing to
  // see.
  rowWidget->setAcceptDrops(true);
  rowDragOf(this, rowWidget)->targetKey = rowKey;
}

}  // namespace tivro
