/*
 * Builds the rows of the cloud backup card: labelled values, progress and storage meters, the list
 * of items not backed up, and the feature and handover notices. Rows that wrap text work in two
 * passes: heightForWidth measures for a proposed width, then resizeEvent places the children, and
 * both must use the same sums or text is cut off. The free functions return widgets without a
 * parent, which the caller has to place. Sizes in the hand-made layouts go through the theme's px,
 * so they follow its scale.
 */
#include "features/backup/ui/cloud_backup_rows.h"

#include <algorithm>
#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "features/account/models/backup_formats.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_surface.h"

namespace tivro::cloud_backup {
namespace {

constexpr Za4TextStyle kSmall = Za4Type::callout;
constexpr Za4TextStyle kSmallFigures{12, 400, 16, 0, false, true};

// The widget comes back without a parent, so the caller must put it in a layout or under another
// widget.
Za4TextView* wrapped(const QString& text, const Za4TextStyle& style, Za4Token color) {
  auto* v = new Za4TextView(text, style, color);
  v->setWrap(true);
  v->setSizePolicy(za4HeightForWidthPolicy());
  return v;
}

// The filled part of a meter.
class CloudMeterFill : public Za4Widget {
 public:
  CloudMeterFill(bool over, QWidget* parent) : Za4Widget(parent), over_(over) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().color(over_ ? &Za4Colors::warning : &Za4Colors::accent));
    // Half the height as radius gives fully round ends, the same as the track that Meter paints
    // beneath.
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
  }

 private:
  bool over_;
};

// One line of the not-backed-up list: the name, and its size at the right.
class CloudListLine : public Za4Widget {
 public:
  CloudListLine(const QString& left, const std::optional<QString>& right, Za4Token leftColor) {
    setObjectName(QStringLiteral("backup-not-backed-up-line"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 0, 8, 0);
    h->setSpacing(12);
    left_ = new Za4TextView(left, kSmall, leftColor);
    // Ignoring the name's own width lets a long name shrink to the space left, so it can't widen
    // the card or push out the size beside it.
    left_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(left_, 1);
    if (right) {
      right_ = new Za4TextView(*right, kSmallFigures, &Za4Colors::text2);
      h->addWidget(right_);
    }
  }
  QString text() const { return right_ ? left_->text() + QStringLiteral(" | ") + right_->text() : left_->text(); }
  QSize sizeHint() const override { return {za4Ceil(themeForLayout().px(200)), za4Ceil(themeForLayout().px(28))}; }
  // A zero minimum width allows the line to get as narrow as the card, while its height stays
  // fixed.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 private:
  Za4TextView* left_;
  Za4TextView* right_ = nullptr;
};

// The tap target of the not-backed-up list.
class CloudFoldLine : public Za4Pressable {
 public:
  // The open flag is used only here, for the glyph and the spoken description, so a fold or unfold
  // needs a new line.
  CloudFoldLine(const QString& text, bool open) {
    setObjectName(QStringLiteral("backup-not-backed-up-toggle"));
    setCursor(Qt::PointingHandCursor);
    za4SetAccessibleRole(this, QAccessible::Button);
    setAccessibleName(text);
    setAccessibleDescription(open ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(6);
    auto* glyph = new Za4GlyphView(open ? Glyphs::unfolded : Glyphs::folded, 16, &Za4Colors::warning);
    // The glyph and the label let mouse events through, so a press on either one lands on the
    // whole line.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* label = new Za4TextView(text, Za4Type::body, &Za4Colors::warning);
    label->setWeight(500);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(glyph);
    h->addWidget(label);
    h->addStretch(1);
  }
};

// Adding a part to the layout makes the column its parent, so the parts are deleted with it.
QWidget* column(QList<QWidget*> parts, double spacing) {
  auto* c = new QWidget;
  c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* v = new QVBoxLayout(c);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(static_cast<int>(spacing));
  for (QWidget* w : parts) v->addWidget(w);
  return c;
}

}  // namespace

// The value part of a ValueRow.
class ValueRow::Content : public Za4Widget {
 public:
  // Stores only the pointer. The owner's text_ does not exist yet at this point, so nothing may be
  // measured here.
  explicit Content(const ValueRow* owner) : owner_(owner) {
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    QSizePolicy p = sizePolicy();
    p.setHeightForWidth(true);
    setSizePolicy(p);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(width, false); }
  QSize sizeHint() const override {
    const int w = za4Ceil(themeForLayout().px(360));
    return {w, heightForWidth(w)};
  }

  // Measures and places with the same arithmetic, moving children only when apply is true. Say px
  // returns its argument, the width is 560, there is a glyph, the trailing widget is 100 by 28 and
  // the text is 18 high. Beside, the text starts at 22, is 560 - 22 - 100 - 12 = 426 wide and sits
  // 5 down in a height of 28. Below, the trailing widget starts at 18 + 6 = 24 and the height is
  // 52.
  int arrange(int width, bool apply) const {
    const Za4Theme t = themeForLayout();
    double x = 0;
    const double line = t.px(18);
    if (owner_->glyph_) x = t.px(16 + 6);
    QWidget* trailing = owner_->trailing_;
    const QSize th = trailing ? trailing->sizeHint() : QSize();
    const bool beside = owner_->beside_;
    double textW = width - x;
    if (trailing && beside) textW -= th.width() + t.px(12);
    // Keeps the width positive when the glyph and the trailing widget use up the whole row.
    textW = std::max(1.0, textW);
    const int textH = owner_->text_->heightForWidth(static_cast<int>(textW));
    double h = textH;
    double textY = 0;
    if (trailing && beside) {
      h = std::max<double>(textH, th.height());
      textY = (h - textH) / 2;
    }
    if (apply) {
      owner_->text_->setGeometry(QRectF(x, textY, textW, textH).toRect());
      // Centred on the first line of text, not on the whole block, so the glyph stays at the top
      // when the text wraps.
      if (owner_->glyph_) owner_->glyph_->setGeometry(QRectF(0, textY + (line - t.px(16)) / 2, t.px(16), t.px(16)).toRect());
    }
    if (trailing) {
      if (beside) {
        if (apply) trailing->setGeometry(QRectF(width - th.width(), (h - th.height()) / 2, th.width(), th.height()).toRect());
      } else {
        const double y = textH + t.px(6);
        // The trailing widget lines up with the text, past the glyph, and is narrowed if the row
        // is too small for it.
        if (apply) trailing->setGeometry(QRectF(x, y, std::min<double>(th.width(), width - x), th.height()).toRect());
        h = y + th.height();
      }
    }
    return za4Ceil(h);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

 private:
  const ValueRow* owner_;
};

ValueRow::ValueRow(ValueRowParams params, QWidget* parent) : Za4Widget(parent), trailing_(params.trailing) {
  setSizePolicy(za4HeightForWidthPolicy());
  content_ = new Content(this);
  text_ = new Za4TextView(params.text, Za4Type::body, params.color, content_);
  text_->setWrap(true);
  if (params.weight) text_->setWeight(*params.weight);
  if (params.glyph) glyph_ = new Za4GlyphView(*params.glyph, 16, params.color, content_);
  // arrange positions the trailing widget in the content's coordinates, so the content has to be
  // its parent.
  if (trailing_) trailing_->setParent(content_);
  row_ = new Za4FormRow(params.label, content_, std::nullopt, this);
  setAccessibleName(params.label.isEmpty() ? params.text : params.label + QStringLiteral(": ") + params.text);
}

QString ValueRow::text() const { return text_->text(); }

// Chooses whether the trailing widget sits beside the text or below it, from the width of the
// whole row, label included. The early return matters: updateGeometry asks for a new layout pass,
// which measures again and would come back here.
void ValueRow::placeFor(int width) const {
  const bool beside = width >= themeForLayout().px(440);
  if (beside == beside_) return;
  beside_ = beside;
  content_->updateGeometry();
}

int ValueRow::heightForWidth(int width) const {
  // Must come before the measuring, because the content's height depends on beside_. The width may
  // be only a proposal, so beside_ reflects the last width asked about, not always the real one.
  placeFor(width);
  return row_->heightForWidth(width);
}

QSize ValueRow::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(560));
  return {w, heightForWidth(w)};
}

void ValueRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // Sets beside_ again for the real width, since a measuring call may have left it set for
  // another.
  placeFor(width());
  row_->setGeometry(rect());
  // If only beside_ changed, the content keeps its size and gets no resize event, so it is
  // arranged here directly.
  content_->arrange(content_->width(), true);
}

QWidget* footRow(QList<QWidget*> controls, double spacing) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("backup-foot"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 6, 8, 6);
  h->setSpacing(static_cast<int>(spacing));
  // The stretch comes first and takes the spare width, which pushes the controls to the right.
  h->addStretch(1);
  for (QWidget* c : controls) h->addWidget(c);
  return row;
}

FeatureRow::FeatureRow(const QString& title, QWidget* parent)
    : Za4Widget(parent),
      title_(new Za4TextView(title, Za4Type::body, &Za4Colors::text, this)),
      line_(new Za4TextView(QStringLiteral("If this computer fails, restore your library on another one in minutes."), kSmall,
                            &Za4Colors::text2, this)) {
  setObjectName(QStringLiteral("backup-feature"));
  title_->setWeight(500);
  line_->setWrap(true);
  setSizePolicy(za4HeightForWidthPolicy());
}

int FeatureRow::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  const double textW = std::max(1.0, width - t.px(8 + 32 + 12 + 8));
  const double textH = t.px(18) + t.px(2) + line_->heightForWidth(static_cast<int>(textW));
  return za4Ceil(t.px(8) * 2 + std::max(t.px(32), textH));
}

QSize FeatureRow::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(560));
  return {w, heightForWidth(w)};
}

void FeatureRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const double x = t.px(8 + 32 + 12);
  const double textW = std::max(1.0, width() - x - t.px(8));
  const int lineH = line_->heightForWidth(static_cast<int>(textW));
  const double textH = t.px(18) + t.px(2) + lineH;
  // Centres the text block, as paintEvent does with the tile, so the two stay level when the row
  // is given extra height.
  const double y = (height() - textH) / 2;
  title_->setGeometry(QRectF(x, y, textW, t.px(18)).toRect());
  line_->setGeometry(QRectF(x, y + t.px(20), textW, lineH).toRect());
}

void FeatureRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(t.px(8), (height() - t.px(32)) / 2, t.px(32), t.px(32));
  p.setPen(Qt::NoPen);
  p.setBrush(t.color(&Za4Colors::accentTint));
  p.drawRoundedRect(tile, t.px(6), t.px(6));
  const double g = t.px(18);
  za4PaintGlyph(p, QRectF(tile.center().x() - g / 2, tile.center().y() - g / 2, g, g), Glyphs::feature,
                t.color(&Za4Colors::accentText));
}

// Clamping keeps the fill inside the track, so 1.2 draws as full. That loses the excess, which is
// why over is passed separately to choose the warning colour.
Meter::Meter(const QString& name, double fraction, bool over, QWidget* parent)
    : Za4Widget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), over_(over) {
  setObjectName(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fill_ = new CloudMeterFill(over, this);
  fill_->setObjectName(name + QStringLiteral("-fill"));
}

QSize Meter::sizeHint() const { return {za4Ceil(themeForLayout().px(200)), za4Ceil(themeForLayout().px(6))}; }

void Meter::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // Half of a width of 200 gives a fill of 100. The fill is a child widget, so it is drawn over
  // the track.
  fill_->setGeometry(0, 0, static_cast<int>(std::lround(width() * fraction_)), height());
  // At zero the fill is hidden altogether.
  fill_->setVisible(fraction_ > 0);
}

void Meter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme().color(&Za4Colors::fill));
  const double r = height() / 2.0;
  p.drawRoundedRect(QRectF(rect()), r, r);
}

// The over flag is always false here, so the progress meter keeps the accent colour even when
// full.
QWidget* progressRow(const QString& text, double fraction) {
  auto* label = wrapped(text, Za4Type::body, &Za4Colors::text);
  label->setObjectName(QStringLiteral("backup-progress-text"));
  auto* row = new Za4FormRow(QStringLiteral("Status"),
                             column({label, new Meter(QStringLiteral("backup-progress-meter"), fraction, false)}, 8));
  row->setObjectName(QStringLiteral("backup-status"));
  row->setAccessibleName(QStringLiteral("Status: ") + text);
  return row;
}

QWidget* storageRow(qint64 usedBytes, qint64 limitBytes) {
  // A limit of zero or less gives an empty meter instead of a division by zero. The casts avoid
  // integer division, which would give 0 for every value below the limit.
  const double fraction = limitBytes > 0 ? double(usedBytes) / double(limitBytes) : 0;
  auto* figures = new Za4TextView(backupSize(usedBytes) + QStringLiteral(" of ") + backupSize(limitBytes), kSmallFigures,
                                  &Za4Colors::text2);
  figures->setObjectName(QStringLiteral("backup-storage-text"));
  auto* row = new Za4FormRow(
      QStringLiteral("Storage"),
      column({new Meter(QStringLiteral("backup-storage-meter"), fraction, usedBytes >= limitBytes), figures}, 6));
  row->setObjectName(QStringLiteral("backup-storage"));
  return row;
}

// Builds the row for one fixed open state. A tap is passed to onToggle and changes nothing here,
// so showing the other state takes a new row. Folded, no list is built and box_ stays unset.
NotBackedUpRow::NotBackedUpRow(const std::vector<BackupNotBackedUpItem>& items, bool open, std::function<void()> onToggle,
                               QWidget* parent)
    : Za4Widget(parent) {
  setObjectName(QStringLiteral("backup-not-backed-up"));
  setSizePolicy(za4HeightForWidthPolicy());
  const auto count = static_cast<qint64>(items.size());
  // Files that are missing or were refused are not backed up either, but not for want of room.
  const bool full = std::any_of(items.begin(), items.end(), [](const BackupNotBackedUpItem& i) { return i.overLimit; });
  const QString line = QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                       (full ? QStringLiteral(" not backed up, over your storage") : QStringLiteral(" not backed up"));
  auto* toggle = new CloudFoldLine(line, open);
  toggle->setOnTap(std::move(onToggle));
  toggle_ = toggle;
  QList<QWidget*> parts{toggle_};
  if (open && !items.empty()) {
    auto* box = new Za4Widget;
    box->setObjectName(QStringLiteral("backup-not-backed-up-list"));
    box->setAutoFillBackground(false);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 2, 0, 2);
    v->setSpacing(0);
    // Shows the first three in the order given, which backupViewOf has made largest first. Five
    // items give three lines and "2 more"; exactly three give no extra line.
    for (size_t i = 0; i < std::min<size_t>(3, items.size()); ++i) {
      v->addWidget(new CloudListLine(items[i].name, backupSize(items[i].bytes), &Za4Colors::text));
    }
    if (items.size() > 3) {
      v->addWidget(new CloudListLine(QString::number(items.size() - 3) + QStringLiteral(" more"), std::nullopt, &Za4Colors::text2));
    }
    // The box's fill, painted behind its lines.
    class Box : public QObject {
     public:
      using QObject::QObject;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
          auto* w = static_cast<QWidget*>(o);
          QPainter p(w);
          p.setRenderHint(QPainter::Antialiasing);
          p.setPen(Qt::NoPen);
          p.setBrush(Za4Theme::of(w).color(&Za4Colors::fill));
          const double r = Za4Theme::of(w).px(4);
          p.drawRoundedRect(QRectF(w->rect()), r, r);
        }
        // Returning false lets the box handle its paint event as usual. Its lines are child
        // widgets and paint later, on top of the fill.
        return false;
      }
    };
    // The filter is a child of the box, so it lives exactly as long as the widget it paints.
    box->installEventFilter(new Box(box));
    box_ = box;
    parts << box_;
  }
  row_ = new Za4FormRow(QStringLiteral("Not backed up"), column(parts, 6), std::nullopt, this);
}

// Empty while folded. When open it includes the "more" line, which has no size part.
QStringList NotBackedUpRow::lines() const {
  QStringList out;
  if (!box_) return out;
  for (auto* l : box_->findChildren<Za4Widget*>(QStringLiteral("backup-not-backed-up-line"))) {
    // The cast relies on the object name, which in this code only CloudListLine sets, so no other
    // widget in the box may use it.
    out << static_cast<CloudListLine*>(l)->text();
  }
  return out;
}

int NotBackedUpRow::heightForWidth(int width) const { return row_->heightForWidth(width); }

QSize NotBackedUpRow::sizeHint() const { return row_->sizeHint(); }

void NotBackedUpRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  row_->setGeometry(rect());
}

HandoverNotice::HandoverNotice(const QString& line, QWidget* parent)
    : Za4Widget(parent),
      line_(new Za4TextView(line, Za4Type::body, &Za4Colors::text, this)),
      detail_(new Za4TextView(QStringLiteral("Backup is paused until you choose which library to keep."), kSmall,
                              &Za4Colors::text2, this)) {
  setObjectName(QStringLiteral("backup-handover-notice"));
  line_->setWeight(500);
  line_->setWrap(true);
  detail_->setWrap(true);
  setSizePolicy(za4HeightForWidthPolicy());
  za4SetAccessibleRole(this, QAccessible::StaticText);
  setAccessibleName(line + u' ' + detail_->text());
}

// Uses the same insets and gaps as resizeEvent, but here both lines can wrap, so each is measured
// at the text width.
int HandoverNotice::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  const int textW = std::max(1, static_cast<int>(width - t.px(8 + 32 + 12 + 8)));
  const double textH = line_->heightForWidth(textW) + t.px(2) + detail_->heightForWidth(textW);
  return za4Ceil(t.px(8) * 2 + std::max(t.px(32), textH));
}

QSize HandoverNotice::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(560));
  return {w, heightForWidth(w)};
}

void HandoverNotice::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const double x = t.px(8 + 32 + 12);
  const int textW = std::max(1, static_cast<int>(width() - x - t.px(8)));
  const int lh = line_->heightForWidth(textW), dh = detail_->heightForWidth(textW);
  // Centres the text but never lets it rise above the top inset: with 36 of text in a height of
  // 40, centring gives 2 and the result is 8.
  const double y = std::max(t.px(8), (height() - (lh + t.px(2) + dh)) / 2);
  line_->setGeometry(QRectF(x, y, textW, lh).toRect());
  detail_->setGeometry(QRectF(x, y + lh + t.px(2), textW, dh).toRect());
}

void HandoverNotice::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile is pinned to the top inset, so it stays by the first line when the text wraps and the
  // notice grows.
  const QRectF tile(t.px(8), t.px(8), t.px(32), t.px(32));
  p.setPen(Qt::NoPen);
  p.setBrush(t.color(&Za4Colors::accentTint));
  p.drawRoundedRect(tile, t.px(6), t.px(6));
  const double g = t.px(18);
  za4PaintGlyph(p, QRectF(tile.center().x() - g / 2, tile.center().y() - g / 2, g, g), Glyphs::handover,
                t.color(&Za4Colors::accentText));
}

void HandoverNotice::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // Raised on every show, so a screen reader can announce the notice without it having focus, and
  // again if it is hidden and shown once more.
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace tivro::cloud_backup
