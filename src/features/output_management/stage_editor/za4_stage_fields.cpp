/*
 * Implements the stage editor's input rows: a name, a note, a text size, a colour for each timer
 * state, and a read-only countdown. The editing rows take their value through a constructor
 * argument or setter and report edits through callbacks. The size and timer rows leave their own
 * state alone when edited and change only when the owner passes the new value back in. The
 * countdown instead listens to the production runtime provider. Size and timer rows call their own
 * resizeEvent() with null to place children again when content changes but the widget's size does
 * not.
 */
#include "features/output_management/stage_editor/za4_stage_fields.h"

#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace tivro {
namespace {

// Colours in this file are 32-bit ARGB with alpha in the top byte, so a leading FF means opaque.
constexpr quint32 kAmber = 0xFFFFB224;
constexpr double kLabelColumn = 84;
constexpr double kSizeFieldWidth = 112;

// Plain editors on the kit's field fill, without a frame.
void styleEditor(QWidget* editor, const Za4Theme& t) {
  // Starts from the editor's own palette, so roles not set here, such as the selection colours,
  // stay as they were.
  QPalette pal = editor->palette();
  pal.setColor(QPalette::Base, t.color(&Za4Colors::fill));
  pal.setColor(QPalette::Text, t.color(&Za4Colors::text));
  pal.setColor(QPalette::PlaceholderText, t.color(&Za4Colors::text3));
  editor->setPalette(pal);
  editor->setFont(t.font(Za4Type::body));
}

// The warning mark inside the size field.
class SizeWarningIcon : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  QSize sizeHint() const override { return {14, 14}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    za4PaintGlyph(p, QRectF(rect()), TivroIcons::warning, theme().color(&Za4Colors::warning));
  }
};

}  // namespace

// ---- name field

Za4StageNameField::Za4StageNameField(QString name, std::function<void(const QString&)> onCommit,
                                     std::function<void()> onDone, QWidget* parent)
    : Za4Widget(parent),
      name_(std::move(name)),
      onCommit_(std::move(onCommit)),
      onDone_(std::move(onDone)),
      editor_(new QLineEdit(name_, this)) {
  setObjectName(QStringLiteral("za4-stage-name-field"));
  editor_->setFrame(false);
  editor_->setPlaceholderText(QStringLiteral("Name"));
  // Losing the focus is not a signal of QLineEdit that carries its reason, so the field watches
  // the editor's events; Enter arrives through returnPressed. Both end in commit().
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::returnPressed, this, [this] { commit(); });
}

// The stored name is updated at once, but the visible text is left alone while the editor has the
// focus, so an update from outside does not overwrite what is being typed.
void Za4StageNameField::setName(const QString& name) {
  name_ = name;
  if (!editor_->hasFocus() && editor_->text() != name) editor_->setText(name);
}

// Surrounding blanks are dropped before comparing, so " Verse " over the name "Verse" reports
// nothing. An empty name is refused and the old text restored. onDone_ runs in every case, since
// the edit is over whether or not anything changed.
void Za4StageNameField::commit() {
  const QString text = editor_->text().trimmed();
  if (text.isEmpty()) {
    editor_->setText(name_);
  } else if (text != name_ && onCommit_) {
    onCommit_(text);
  }
  if (onDone_) onDone_();
}

bool Za4StageNameField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && e->type() == QEvent::FocusOut) {
    // A popup taking the focus for a moment is not the end of the edit.
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) commit();
  }
  return Za4Widget::eventFilter(watched, e);
}

void Za4StageNameField::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // Styling happens on show, when the field takes its colours from the current theme. Selecting
  // all the text then lets the first key typed replace the old name.
  styleEditor(editor_, theme());
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
}

void Za4StageNameField::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  editor_->setGeometry(rect());
}

QSize Za4StageNameField::sizeHint() const { return {200, qRound(themeForLayout().px(28))}; }

// ---- notes field

Za4NotesField::Za4NotesField(QString text, std::function<void(const QString&)> onCommit, QWidget* parent)
    : Za4Widget(parent), text_(std::move(text)), onCommit_(std::move(onCommit)), editor_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("za4-stage-notes-field"));
  editor_->setPlainText(text_);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setPlaceholderText(QStringLiteral("A note for the stage"));
  // Tab moves on to the next control instead of inserting a tab character, and the focus change
  // that follows commits the note.
  editor_->setTabChangesFocus(true);
  editor_->installEventFilter(this);
}

// The editor is a child widget, which Qt deletes only in the base class destructor, so its text
// can still be read here. The commit callback may therefore run during destruction, and whatever
// it refers to must still be alive.
Za4NotesField::~Za4NotesField() {
  // Closing the editor while typing keeps what was typed.
  commitIfChanged();
}

// Unlike a name, a note is reported as typed: untrimmed, and empty if the user cleared it. text_
// is updated before the callback, so losing the focus and then being destroyed reports the same
// note only once, and a callback that calls setText() finds it current.
void Za4NotesField::commitIfChanged() {
  const QString typed = editor_->toPlainText();
  if (typed != text_ && onCommit_) {
    text_ = typed;
    onCommit_(typed);
  }
}

void Za4NotesField::setText(const QString& text) {
  text_ = text;
  if (!editor_->hasFocus() && editor_->toPlainText() != text) editor_->setPlainText(text);
}

bool Za4NotesField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && e->type() == QEvent::FocusOut) commitIfChanged();
  if (watched == editor_ && e->type() == QEvent::Show) styleEditor(editor_, theme());
  return Za4Widget::eventFilter(watched, e);
}

void Za4NotesField::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  editor_->setGeometry(rect());
}

QSize Za4NotesField::sizeHint() const {
  // Two to five lines.
  const double line = QFontMetricsF(themeForLayout().font(Za4Type::body)).lineSpacing();
  const int lines = std::clamp(static_cast<int>(editor_->document()->lineCount()), 2, 5);
  return {240, qCeil(line * lines + 12)};
}

// ---- size row

Za4SizeRow::Za4SizeRow(QString label, double value, std::function<void(double)> onChanged, QWidget* parent)
    : Za4Widget(parent),
      label_(std::move(label)),
      value_(value),
      onChanged_(std::move(onChanged)),
      field_(new Za4NumberField({.unit = QStringLiteral("px"), .fractionDigits = 0, .min = 8, .max = 400, .step = 1,
                                 .compact = true},
                                value, this)),
      use28_(new Za4Button(QStringLiteral("Use 28"), Za4ButtonKind::gray, Za4ControlSize::small, this)) {
  setObjectName(QStringLiteral("za4-stage-size-row"));
  // value_ is not changed here. The owner answers with setValue(), and only that moves the
  // warning, the button and the stored value. The button below goes the same way with the minimum
  // size. The field accepts sizes from 8 up, so a size below the minimum is possible and brings a
  // warning, not a refusal.
  field_->setOnChanged([this](double v) { if (onChanged_) onChanged_(v); });
  use28_->setOnTap([this] { if (onChanged_) onChanged_(kStageTextMinimum); });
  refresh();
}

void Za4SizeRow::setValue(double value) {
  value_ = value;
  field_->setValue(value);
  refresh();
}

// A size equal to the minimum passes. The warning, the note, the button and the row's height all
// follow from this one test.
bool Za4SizeRow::meetsMinimum() const { return value_ >= kStageTextMinimum; }

QString Za4SizeRow::warningText() const {
  return meetsMinimum() ? QString() : QStringLiteral("Stage text must be \u2265 28 px at 1080p");
}

QString Za4SizeRow::okText() const { return meetsMinimum() ? QStringLiteral("Meets minimum") : QString(); }

bool Za4SizeRow::showsWarningIcon() const { return hasWarningIcon_; }

void Za4SizeRow::refresh() {
  // The two flags are equal exactly when the icon is out of step: the size is fine but the icon is
  // there, or the size is too small and it is missing. Only then is the leading widget replaced,
  // so stepping through values on the same side of the limit does not create a new icon each time.
  if (meetsMinimum() == hasWarningIcon_) {
    hasWarningIcon_ = !meetsMinimum();
    field_->setLeading(hasWarningIcon_ ? new SizeWarningIcon : nullptr);
  }
  use28_->setVisible(!meetsMinimum());
  updateGeometry();
  // Called directly because the field's width depends on the warning state, and the row may well
  // keep its size, in which case Qt sends no resize event.
  resizeEvent(nullptr);
  update();
}

namespace {
// The field's width: 112 px, narrowed (to 64 px at least) so "Meets minimum" stays whole in a
// narrow inspector.
int sizeFieldWidth(const Za4Theme& t, int rowWidth, bool ok, const QString& okText) {
  const int full = qRound(t.px(kSizeFieldWidth));
  // Below the minimum there is no "Meets minimum" note to make room for, so the field keeps its
  // full width.
  if (!ok) return full;
  const double note = t.px(8 + 16) + std::ceil(QFontMetricsF(t.font(Za4Type::label)).horizontalAdvance(okText));
  const int room = rowWidth - qRound(t.px(kLabelColumn) + note);
  // At scale 1 with an 80 wide note, the label and the note take 84 + 104 = 188. A 260 wide row
  // gives a field of 72, a 336 wide row is capped at 112, and a 240 wide one is held at 64. The
  // inner min keeps the lower bound from passing the upper one, which std::clamp requires.
  return std::clamp(room, std::min(full, qRound(t.px(64))), full);
}
}  // namespace

QSize Za4SizeRow::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const int row = qRound(t.px(28));
  // The warning gets a line of its own, 18 high, under the row; the "Meets minimum" note fits
  // beside the field and adds no height.
  return {qRound(t.px(kLabelColumn + kSizeFieldWidth + 140)), meetsMinimum() ? row : row + qRound(t.px(18))};
}

void Za4SizeRow::resizeEvent(QResizeEvent* e) {
  // refresh() passes null to place the children again; the base class is given real events only.
  if (e) Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int row = qRound(t.px(28));
  const int x = qRound(t.px(kLabelColumn));
  const int fw = sizeFieldWidth(t, width(), meetsMinimum(), okText());
  const int fh = field_->sizeHint().height();
  field_->setGeometry(x, (row - fh) / 2, fw, fh);
  const int bx = x + fw + qRound(t.px(8));
  const QSize b = use28_->sizeHint();
  // The button shrinks to the space that remains, down to 0, instead of running past the row's
  // right edge.
  use28_->setGeometry(bx, (row - b.height()) / 2, std::min(b.width(), std::max(0, width() - bx)), b.height());
}

void Za4SizeRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double row = t.px(28);
  p.setFont(t.font(Za4Type::label));
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(QRectF(0, 0, t.px(kLabelColumn), row), Qt::AlignVCenter | Qt::AlignLeft, label_);
  // Works out the field's width with the same function as resizeEvent(), so the note starts 8
  // after the field at any row width.
  const double x = t.px(kLabelColumn + 8) + sizeFieldWidth(t, width(), meetsMinimum(), okText());
  if (meetsMinimum()) {
    const QColor ok = t.color(&Za4Colors::ok);
    za4PaintGlyph(p, QRectF(x, (row - t.px(12)) / 2, t.px(12), t.px(12)), TivroIcons::check, ok);
    p.setPen(ok);
    p.drawText(QRectF(x + t.px(16), 0, width() - x, row), Qt::AlignVCenter | Qt::AlignLeft, okText());
  } else {
    p.setFont(t.font(Za4Type::labelStrong));
    p.setPen(t.color(&Za4Colors::warning));
    p.drawText(QRectF(t.px(kLabelColumn), row, width() - t.px(kLabelColumn), t.px(18)),
               Qt::AlignVCenter | Qt::AlignLeft, warningText());
  }
}

// ---- timer state rows

quint32 za4TimerStateDefaultColor(TimerState state) {
  // The overrun default is black because it is drawn on a solid amber chip, while the other two
  // states are drawn on black.
  switch (state) {
    case TimerState::running: return 0xFFFFFFFF;
    case TimerState::underMinute: return kAmber;
    case TimerState::overrun: return 0xFF000000;
  }
  // Reached only for a value that is none of the enumerators; it falls back to the white of the
  // running state.
  return 0xFFFFFFFF;
}

// No value means the state uses its default colour. The row relies on this to decide whether to
// offer the reset button.
std::optional<qint64> za4TimerStateCustomColor(TimerState state, const StageDisplaySettings& s) {
  switch (state) {
    case TimerState::running: return s.timerRunningColor;
    case TimerState::underMinute: return s.timerWarningColor;
    case TimerState::overrun: return s.timerOverColor;
  }
  return std::nullopt;
}

Za4TimerStateLook za4TimerStateLook(TimerState state, const StageDisplaySettings& s) {
  Za4TimerStateLook look;
  // Colour and custom flag are settled first, since the lists below read them. Each braced list is
  // fully evaluated before the assignment replaces look, so reading look.color inside it still
  // gives the value set here. The lists are positional and must follow the field order of the
  // struct.
  const auto custom = za4TimerStateCustomColor(state, s);
  look.custom = custom.has_value();
  look.color = custom ? static_cast<quint32>(*custom) : za4TimerStateDefaultColor(state);
  switch (state) {
    case TimerState::running:
      look = {QStringLiteral("Running"), QStringLiteral("04:59"), QStringLiteral("More than 1 minute left \u00b7 white"),
              look.color, 0xFF000000, 0, 0, look.color, look.custom};
      break;
    case TimerState::underMinute:
      look = {QStringLiteral("Under 1 minute"), QStringLiteral("00:42"),
              QStringLiteral("Warn \u00b7 solid frame \u00b7 \u201cUnder 1 minute\u201d"), look.color, 0xFF000000,
              look.color, 2, look.color, look.custom};
      break;
    case TimerState::overrun:
      // A custom colour changes the scheme, not just a shade: a custom red gives red text and a
      // red frame on black, whereas the default is black text on solid amber.
      if (look.custom) {
        look = {QStringLiteral("Over time"), QStringLiteral("+01:12"),
                QStringLiteral("Custom \u00b7 solid frame \u00b7 \u201cOver time\u201d"), look.color, 0xFF000000,
                look.color, 2, look.color, true};
      } else {
        look = {QStringLiteral("Over time"), QStringLiteral("+01:12"),
                QStringLiteral("Amber \u00b7 solid \u00b7 \u201cOver time\u201d"), look.color, kAmber, kAmber, 2,
                0xFF000000, false};
      }
      break;
  }
  return look;
}

Za4TimerStateRow::Za4TimerStateRow(TimerState state, const StageDisplaySettings& settings,
                                   std::function<void(quint32)> onSet, std::function<void()> onDefault,
                                   QWidget* parent)
    : Za4Widget(parent),
      state_(state),
      onSet_(std::move(onSet)),
      onDefault_(std::move(onDefault)),
      tally_(new Za4TallyChip(Za4Tally::warning, this)),
      default_(new Za4IconButton(TivroIcons::retry, QStringLiteral("Default colour"), Za4ControlSize::mini, this)),
      well_(nullptr) {
  // The look has to exist before the colour well, which takes its first colour and its label from
  // it.
  look_ = za4TimerStateLook(state, settings);
  well_ = new Za4ColorWell(look_.color, look_.name + QStringLiteral(" colour"), this);
  well_->setSwatchOnly(true);
  well_->setCompact(true);
  well_->setShowOpacity(false);
  well_->setOnChanged([this](quint32 c) { choose(c); });
  default_->setOnTap([this] { if (onDefault_) onDefault_(); });
  tally_->setVisible(state == TimerState::underMinute);
  // Comes last because it uses the well, the reset button and the layout, all of which must exist
  // by then.
  setSettings(settings);
}

void Za4TimerStateRow::setSettings(const StageDisplaySettings& settings) {
  look_ = za4TimerStateLook(state_, settings);
  default_->setVisible(look_.custom);
  well_->setColor(look_.color);
  resizeEvent(nullptr);
  update();
}

void Za4TimerStateRow::choose(quint32 argb) {
  // Forcing the alpha byte also makes the comparison below reliable. For the under-a-minute state,
  // 0x00FFB224 becomes 0xFFFFB224, which is the default, so picking it by hand resets the state
  // instead of storing a custom colour equal to the default.
  argb |= 0xFF000000u;  // chosen colours are opaque
  if (argb == za4TimerStateDefaultColor(state_)) {
    if (onDefault_) onDefault_();
  } else if (onSet_) {
    onSet_(argb);
  }
}

QSize Za4TimerStateRow::sizeHint() const { return {320, qRound(themeForLayout().px(36))}; }

void Za4TimerStateRow::resizeEvent(QResizeEvent* e) {
  if (e) Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int h = height();
  const QSize w = well_->sizeHint();
  int right = width() - w.width();
  well_->setGeometry(right, (h - w.height()) / 2, w.width(), w.height());
  // The reset button takes room only while it is visible; paintEvent() makes the same test to find
  // where the text must end.
  if (default_->isVisible()) {
    const QSize d = default_->sizeHint();
    right -= d.width() + qRound(t.px(6));
    default_->setGeometry(right, (h - d.height()) / 2, d.width(), d.height());
  }
  const QFontMetricsF fm(t.font(Za4Type::bodyStrong));
  const QSize c = tally_->sizeHint();
  // Follows the painted row: the 64 wide chip, a gap of 10, the name in the same font as
  // paintEvent() uses, then 6 more.
  const int x = qRound(t.px(64 + 10) + fm.horizontalAdvance(look_.name) + t.px(6));
  tally_->setGeometry(x, qRound(t.px(2)), c.width(), c.height());
}

void Za4TimerStateRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF chip(0, (height() - t.px(28)) / 2, t.px(64), t.px(28));
  QPainterPath path;
  path.addRoundedRect(chip, t.px(6), t.px(6));
  p.fillPath(path, QColor::fromRgba(look_.fill));
  // A border width of 0 does not mean no outline: the chip then gets a thin separator-coloured
  // line, which keeps a black chip visible on a dark panel.
  const QColor border = look_.borderWidth == 0 ? t.color(&Za4Colors::sep) : QColor::fromRgba(look_.border);
  const double bw = look_.borderWidth == 0 ? 1 : look_.borderWidth;
  p.setPen(QPen(border, bw));
  // Insetting by half the pen width keeps the whole stroke within the chip.
  p.drawRoundedRect(chip.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), t.px(6), t.px(6));
  p.setFont(t.font(Za4Type::monoStrong));
  p.setPen(QColor::fromRgba(look_.text));
  p.drawText(chip, Qt::AlignCenter, look_.previewText);
  const double x = chip.right() + t.px(10);
  const double textRight = (default_->isVisible() ? default_->x() : well_->x()) - t.px(8);
  p.setFont(t.font(Za4Type::bodyStrong));
  p.setPen(t.color(&Za4Colors::text));
  // Name and description meet 2 below the middle: in a 36 high row the name sits on the line at 20
  // and the description has the 16 under it.
  p.drawText(QRectF(x, 0, textRight - x, height() / 2.0 + 2), Qt::AlignBottom | Qt::AlignLeft, look_.name);
  const QFont small = t.font(Za4Type::label);
  p.setFont(small);
  p.setPen(t.color(&Za4Colors::text3));
  p.drawText(QRectF(x, height() / 2.0 + 2, textRight - x, height() / 2.0 - 2), Qt::AlignTop | Qt::AlignLeft,
             QFontMetricsF(small).elidedText(look_.description, Qt::ElideRight, std::max(0.0, textRight - x)));
}

// ---- service countdown

Za4TimerSource::Za4TimerSource(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      pill_(new Za4FieldPill(QStringLiteral("Service countdown"), false, this)),
      remaining_(new Za4TextView(QString(), Za4TextStyle{11, 400, 14, 0, true, true}, &Za4Colors::text2)) {
  // The pill takes ownership of the text view; the pointer is kept here only to update the text.
  pill_->setTrailing(remaining_);
  // Selecting the remaining time alone narrows the listener to that one value out of the runtime
  // state. The refresh() call after it fills in the text without waiting for a change.
  watch_ = container_.listen(productionRuntimeProvider.select([](const ProductionRuntimeState& s) {
    return s.timer.remainingMs;
  }), [this](const qint64&) { refresh(); });
  refresh();
}

// The cast holds because the constructor creates remaining_ as a Za4TextView.
QString Za4TimerSource::remainingText() const { return static_cast<Za4TextView*>(remaining_)->text(); }

void Za4TimerSource::refresh() {
  static_cast<Za4TextView*>(remaining_)->setText(formatCountdown(container_.read(productionRuntimeProvider).timer.remainingMs));
  // The pill's width hint includes the trailing text, so a longer countdown has to be announced to
  // the layout as well as repainted.
  pill_->updateGeometry();
  pill_->update();
}

void Za4TimerSource::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  pill_->setGeometry(rect());
}

QSize Za4TimerSource::sizeHint() const { return pill_->sizeHint(); }

}  // namespace tivro

#include "moc_za4_stage_fields.cpp"
