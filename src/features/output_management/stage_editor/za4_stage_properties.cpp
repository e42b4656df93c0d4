/*
 * Shows and edits the properties of whatever is selected on the stage. setInputs stores settings
 * and selection, and rebuild() then discards the column and creates its controls again; only a
 * pure geometry move and the past-zero switch are updated in place. Controls send edits to the
 * settings controller, the runtime controller or the actions_ callbacks, and changed settings are
 * expected back through setInputs. Which sections are folded is shared state in
 * stageFoldedProvider, and a change there also rebuilds. Menus and dialogs are coroutines that
 * check after each wait whether the inspector still exists.
 */
#include "features/output_management/stage_editor/za4_stage_properties.h"

#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/output_management/ui/stage_metrics.h"
#include "features/output_management/widgets/za4_camera_picker.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "platform/async/deferred.h"
#include "platform/log/logged_task.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tivro {
namespace {

constexpr double kInspectorLabelColumn = 84;

// Control callbacks are plain functions and cannot co_await, so they hand the controller's task
// over here. All of these tasks run under the one name stage_editor_action.
void detachTask(QCoro::Task<> task) { runLogged(std::move(task), QStringLiteral("stage_editor_action")); }

// These titles are keys as well as visible text: stageInspectorSections() emits them, rebuild()
// compares against them, the folded set stores them and the title widgets put them in their object
// names. A title without a matching branch in rebuild() adds nothing to the panel.
const QString kObject = QStringLiteral("Object");
const QString kTimer = QStringLiteral("Timer");
const QString kCamera = QStringLiteral("Camera");
const QString kNotes = QStringLiteral("Notes");
const QString kText = QStringLiteral("Text");
const QString kColourStates = QStringLiteral("Colour states");
const QString kStageOutput = QStringLiteral("Stage output");
const QString kBackground = QStringLiteral("Background");
const QString kPreset = QStringLiteral("Layout preset");

// The sans family the window draws with, and the monospaced one the stage uses.
QString sansFamily() { return QFontInfo(QFont()).family(); }

// A label in the 84 px column, then the control.
QWidget* labelled(const QString& label, QWidget* control) {
  // Created without a parent; the layout it is added to gives it one. A caller that drops the
  // returned row would leak it.
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  auto* text = new Za4TextView(label, Za4Type::label, &Za4Colors::text2);
  text->setFixedWidth(static_cast<int>(kInspectorLabelColumn));
  h->addWidget(text);
  h->addWidget(control, 1);
  return row;
}

// The value goes in through the constructor and the callback is set afterwards, so creating the
// row cannot report a change. The label also ends the switch's object name, so it should be unique
// within the panel.
QWidget* toggleRow(const QString& label, bool value, std::function<void(bool)> onChanged) {
  auto* row = new QWidget;
  row->setFixedHeight(28);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new Za4TextView(label, Za4Type::body, &Za4Colors::text), 1);
  auto* sw = new Za4Switch(value);
  sw->setSemanticLabel(label);
  sw->setObjectName(QStringLiteral("za4-stage-toggle-") + label);
  sw->setOnChanged(std::move(onChanged));
  h->addWidget(sw);
  return row;
}

// The parameters are a copy: label and compact are overwritten here, while unit, range, digits and
// step stay as the caller gave them.
Za4NumberField* numberField(const QString& label, double value, Za4NumberFieldParams params, std::function<void(double)> f) {
  params.label = label;
  params.compact = true;
  auto* field = new Za4NumberField(params, value);
  field->setObjectName(QStringLiteral("za4-stage-field-") + label);
  field->setOnChanged(std::move(f));
  return field;
}

// A title never flips its own arrow. A press only calls onPress_, and the new state appears when
// the rebuild creates another title with the other folded value.
class SectionTitle : public Za4Widget {
 public:
  SectionTitle(QString title, bool foldable, bool folded, std::function<void()> onPress)
      : title_(std::move(title)), foldable_(foldable), folded_(folded), onPress_(std::move(onPress)) {
    setObjectName(QStringLiteral("za4-stage-section-") + title_);
    setFixedHeight(24);
    if (foldable_) setCursor(Qt::PointingHandCursor);
  }
  bool folded() const { return folded_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Acts on release and only while the pointer is still inside, so pressing and then sliding off
    // the title cancels the fold.
    if (foldable_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onPress_) onPress_();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    double x = 0;
    const QColor c = t.color(&Za4Colors::text2);
    if (foldable_) {
      // At the fixed height of 24 the 12 px glyph starts at (24 - 12) / 2 = 6, which centres it.
      // The text then starts at 16, leaving a 4 px gap; a title that cannot fold has no glyph and
      // starts at 0.
      za4PaintGlyph(p, QRectF(0, (height() - 12) / 2.0, 12, 12), folded_ ? TivroIcons::chevronRight : TivroIcons::chevronDown, c);
      x = 16;
    }
    p.setFont(t.font(Za4Type::labelStrong));
    p.setPen(c);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
  }

 private:
  QString title_;
  bool foldable_, folded_;
  std::function<void()> onPress_;
};

class Separator : public Za4Widget {
 public:
  Separator() { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme().color(&Za4Colors::sep));
  }
};

}  // namespace

// The family comes from QFontInfo, which reports the font Qt really resolved and not merely the
// one requested. The final return covers a value outside the enum, which a cast from a menu's int
// could in principle produce.
QString stageFontLabel(StageFont font) {
  switch (font) {
    case StageFont::sansBold: return sansFamily() + QStringLiteral(" \u00b7 Bold");
    case StageFont::sansSemibold: return sansFamily() + QStringLiteral(" \u00b7 Semibold");
    case StageFont::sansRegular: return sansFamily() + QStringLiteral(" \u00b7 Regular");
    case StageFont::monoSemibold: return stageMonoFamily() + QStringLiteral(" \u00b7 Semibold");
  }
  return {};
}

// The words shown differ from the enumerator names: currentOnly is "Lyrics", presenter is
// "Speaker" and currentNext is "Band".
QString stagePresetBarLabel(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentOnly: return QStringLiteral("Lyrics");
    case StageLayoutPreset::presenter: return QStringLiteral("Speaker");
    case StageLayoutPreset::currentNext: return QStringLiteral("Band");
  }
  return {};
}

// Each text opens with the word that stagePresetBarLabel() gives the same preset, so a renamed bar
// label has to be changed here too.
QString stagePresetDescription(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::presenter: return QStringLiteral("Speaker: current, next, clock, countdown and message");
    case StageLayoutPreset::currentOnly: return QStringLiteral("Lyrics: large current words, clock, countdown and message");
    case StageLayoutPreset::currentNext: return QStringLiteral("Band: current, a long next, clock, countdown and message");
  }
  return {};
}

// The order of the list is the order on screen. The background gives Stage output, Background,
// Layout preset. The timer region gives Object, Timer, then Text if stageRegionHasText() says so,
// Colour states, Layout preset. A text box gives just Object and Layout preset.
QStringList stageInspectorSections(const StageEditorSelection& selection) {
  QStringList out;
  const bool isRegion = selection.kind == StageEditorSelectionKind::region && selection.region.has_value();
  // The title region is only a filler when no region is selected. Both uses below test isRegion
  // first, so it cannot bring in a section by mistake.
  const StageCanvasRegion region = isRegion ? *selection.region : StageCanvasRegion::title;
  const auto is = [&](StageCanvasRegion r) { return isRegion && region == r; };
  if (!selection.isBackground()) out << kObject;
  if (is(StageCanvasRegion::timer)) out << kTimer;
  if (is(StageCanvasRegion::video)) out << kCamera;
  if (is(StageCanvasRegion::notes)) out << kNotes;
  if (isRegion && stageRegionHasText(region)) out << kText;
  if (is(StageCanvasRegion::timer)) out << kColourStates;
  if (selection.isBackground()) out << kStageOutput << kBackground;
  out << kPreset;
  return out;
}

// The scrolled column of the inspector.
class Za4StageInspector::Content : public Za4Widget {
 public:
  explicit Content(QWidget* parent = nullptr) : Za4Widget(parent), column(new QVBoxLayout(this)) {
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
  }
  // takeAt() passes ownership of the layout item to the caller, hence the delete. The item for the
  // closing stretch has no widget, hence the null test.
  void clear() {
    while (QLayoutItem* item = column->takeAt(0)) {
      // A rebuild can start inside an event handler of one of these widgets, for example a click
      // on a section title, so the widget must survive until control is back in the event loop.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    titles.clear();
    // deleteLater() leaves the old widgets alive for a while, so the QPointers would not be null
    // yet. Without the reset, setInputs could write to fields that are on their way out.
    for (auto& field : geometry) field = nullptr;
    nameField = nullptr;
    more = nullptr;
    pastZero = nullptr;
  }
  QVBoxLayout* column;
  QStringList titles;
  QString name, kind;
  QPointer<Za4StageNameField> nameField;
  QPointer<QWidget> more;
  // In the order X, Y, W, H. All four are null while no object is selected or the Object section
  // is folded, and setInputs tests the first to learn whether the fields are there.
  QPointer<Za4NumberField> geometry[4];
  QPointer<Za4Switch> pastZero;
};

Za4StageInspector::Za4StageInspector(ProviderContainer& container, Za4StageInspectorActions actions, QWidget* parent)
    : QScrollArea(parent), container_(container), actions_(std::move(actions)), content_(new Content) {
  setObjectName(QStringLiteral("za4-stage-inspector"));
  // A click here gives the keyboard to the editor around it (its nudges, not the list's scrolling).
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The column follows the width of the viewport, which suits the horizontal scroll bar being
  // switched off; only the height scrolls.
  setWidgetResizable(true);
  setWidget(content_);
  viewport()->setAutoFillBackground(false);
  // This listener is what redraws the panel after toggleFold(), which itself only writes the
  // provider.
  foldWatch_ = container_.listen(stageFoldedProvider, [this](const QSet<QString>&) { rebuild(); });
  // The switch pointer is null while the Timer section is absent or folded. The change can then be
  // skipped, because rebuild() reads the flag again when it creates the switch.
  countWatch_ = container_.listen(
      productionRuntimeProvider.select([](const ProductionRuntimeState& s) { return s.timer.countUpPastZero; }),
      // The switch takes the runtime's value in place: a rebuild would take a timer field from
      // under the operator's typing.
      [this](const bool& on) { if (content_->pastZero) content_->pastZero->setValue(on); });
}

Za4StageInspector::~Za4StageInspector() = default;

StageDisplaySettingsController& Za4StageInspector::controller() const {
  return container_.read(stageDisplaySettingsProvider.controller());
}

// Looks in settings_ at the time of the call, so after an in-place update it gives the moved
// geometry. The result is empty for the background and for a box id the settings no longer
// contain.
std::optional<StageRegionGeometry> Za4StageInspector::selectedGeometry() const {
  if (selection_.kind == StageEditorSelectionKind::box) {
    if (const auto box = settings_.overlayBoxById(selection_.boxId.value_or(QString()))) return box->geometry;
  } else if (selection_.kind == StageEditorSelectionKind::region && selection_.region) {
    return settings_.geometryFor(*selection_.region);
  }
  return std::nullopt;
}

// Puts only the new geometry into the old settings and compares the result with the new settings
// as a whole. If a box moved from x 0.10 to 0.12 and nothing else changed, the two are equal; if
// its name changed as well they differ, and the caller rebuilds. A box missing on either side also
// counts as more than a move.
bool Za4StageInspector::onlyGeometryMoved(const StageDisplaySettings& next) const {
  if (selection_.kind == StageEditorSelectionKind::box) {
    const QString id = selection_.boxId.value_or(QString());
    const auto before = settings_.overlayBoxById(id);
    const auto after = next.overlayBoxById(id);
    if (!before || !after) return false;
    StageOverlayBox moved = *before;
    moved.geometry = after->geometry;
    return settings_.updateOverlayBox(moved) == next;
  }
  if (selection_.kind == StageEditorSelectionKind::region && selection_.region) {
    return settings_.updateGeometry(*selection_.region, next.geometryFor(*selection_.region)) == next;
  }
  return false;
}

void Za4StageInspector::setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection) {
  // hasSelection_ is false until the first call, so that call always builds the panel, even when
  // the inputs equal the default-constructed members.
  const bool newSelection = !hasSelection_ || !(selection == selection_);
  if (!newSelection && settings == settings_) return;
  // While an object is dragged only its geometry changes: the four fields take the new values
  // in place, so the panel is not built again on every pointer move.
  if (!newSelection && content_->geometry[0] && onlyGeometryMoved(settings)) {
    // The order matters: onlyGeometryMoved() above needs the old settings, and selectedGeometry()
    // below must already see the new ones.
    settings_ = settings;
    if (const auto g = selectedGeometry()) {
      // Geometry is stored as fractions of the stage and shown in stage pixels: an x of 0.5
      // appears as half of kStageWidth. Rounding affects only what the field displays; settings_
      // keeps the exact fraction.
      const double values[] = {g->x * kStageWidth, g->y * kStageHeight, g->w * kStageWidth, g->h * kStageHeight};
      for (int i = 0; i < 4; ++i) {
        if (content_->geometry[i]) content_->geometry[i]->setValue(std::round(values[i]));
      }
    }
    return;
  }
  // Another object must not open with its name field showing. For the same selection the flag is
  // kept, so a rebuild caused by changed settings stays in rename mode.
  if (newSelection) rename_ = false;
  hasSelection_ = true;
  settings_ = settings;
  selection_ = selection;
  rebuild();
}

// With the background selected the flag is stored but no field appears, since rebuild() asks for a
// geometry too; the next change of selection clears it.
void Za4StageInspector::setRenameMode(bool on) {
  if (rename_ == on) return;
  rename_ = on;
  rebuild();
}

QStringList Za4StageInspector::sectionTitles() const { return content_->titles; }
QString Za4StageInspector::headerName() const { return content_->name; }
QString Za4StageInspector::headerKind() const { return content_->kind; }
// Null while no object is selected, because rebuild() adds the button only when there is a
// geometry.
QWidget* Za4StageInspector::moreButton() const { return content_->more; }
Za4StageNameField* Za4StageInspector::nameField() const { return content_->nameField; }

// Folding goes by title and not by object, so folding Text for one region folds it for every
// region that has that section.
void Za4StageInspector::toggleFold(const QString& title) {
  QSet<QString> folded = container_.read(stageFoldedProvider);
  if (folded.contains(title)) folded.remove(title);
  else folded.insert(title);
  container_.read(stageFoldedProvider.controller()).setState(folded);
}

// Renaming is a state of this panel and is handled here, while duplicate and remove belong to the
// owner and go out through callbacks that may be unset.
void Za4StageInspector::act(ObjectAction action) {
  switch (action) {
    case ObjectAction::rename: setRenameMode(true); break;
    case ObjectAction::duplicate: if (actions_.duplicate) actions_.duplicate(); break;
    case ObjectAction::remove: if (actions_.remove) actions_.remove(); break;
  }
}

// The anchor is a QPointer because a rebuild may delete the button. Each action travels through
// the menu as an int and is cast back to ObjectAction at the end.
QCoro::Task<> Za4StageInspector::menu(QPointer<QWidget> anchor, bool duplicateEnabled) {
  if (!anchor) co_return;
  std::vector<TivroContextMenuEntry<int>> entries{
      TivroContextMenuAction<int>{.value = static_cast<int>(ObjectAction::rename), .label = QStringLiteral("Rename")},
      TivroContextMenuAction<int>{.value = static_cast<int>(ObjectAction::duplicate), .label = QStringLiteral("Duplicate"),
                                  .enabled = duplicateEnabled},
      TivroContextMenuDivider{},
      TivroContextMenuAction<int>{.value = static_cast<int>(ObjectAction::remove), .label = QStringLiteral("Remove"),
                                  .tone = TivroContextMenuActionTone::danger}};
  QPointer<Za4StageInspector> self(this);
  const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
  const std::optional<int> chosen = co_await showZa4Menu<int>(anchor.data(), at, std::move(entries));
  // The inspector may have been destroyed while the menu was open, so self is tested before
  // anything else is used. An empty result means that no entry was chosen.
  if (!self || !chosen) co_return;
  self->act(static_cast<ObjectAction>(*chosen));
}

QCoro::Task<> Za4StageInspector::confirmPreset(StageLayoutPreset preset) {
  // Pressing the preset already in use ends here, without a question.
  if (preset == settings_.layoutPreset) co_return;
  QPointer<Za4StageInspector> self(this);
  const bool ok = co_await showZa4Confirm(
      this, QStringLiteral("Switch to %1?").arg(stageLayoutPresetDefaultName(preset)),
      QStringLiteral("Objects move back to this layout\u2019s places and added boxes are removed."),
      QStringLiteral("Switch"), false, TivroIcons::retry);
  if (!self) co_return;
  if (!ok) {
    self->rebuild();  // the bar shows the settings' preset again
    co_return;
  }
  // Move the selection to the background first: the switch removes added boxes, and a selected one
  // would otherwise be left pointing at nothing.
  if (self->actions_.select) self->actions_.select(StageEditorSelection::background());
  co_await self->controller().setLayoutPreset(preset);
}

// Cancelling needs no rebuild here, unlike in confirmPreset(): the button that opens this dialog
// shows no value that would have to be put back.
QCoro::Task<> Za4StageInspector::confirmReset() {
  QPointer<Za4StageInspector> self(this);
  const bool ok = co_await showZa4Confirm(
      this, QStringLiteral("Reset the stage layout?"),
      QStringLiteral("Objects move back to their places, names reset and added boxes are removed. Colours and what "
                     "the stage shows stay."),
      QStringLiteral("Reset"), true, TivroIcons::retry);
  if (!self || !ok) co_return;
  co_await self->controller().resetLayout();
}

void Za4StageInspector::resizeEvent(QResizeEvent* e) { QScrollArea::resizeEvent(e); }

// The selection is first reduced to box, region and geometry, and from then on a geometry means
// that an object is selected. If the selected box no longer exists all three are empty: the header
// falls back to the layout's name, and the Object section is passed over although its title is in
// the list.
void Za4StageInspector::rebuild() {
  Content* c = content_;
  c->clear();
  if (!hasSelection_) return;  // nothing read yet to show
  const StageDisplaySettings& s = settings_;
  const QSet<QString> folded = container_.read(stageFoldedProvider);
  const auto box = selection_.kind == StageEditorSelectionKind::box
                       ? s.overlayBoxById(selection_.boxId.value_or(QString()))
                       : std::nullopt;
  std::optional<StageCanvasRegion> region{};
  if (selection_.kind == StageEditorSelectionKind::region) region = selection_.region;
  std::optional<StageRegionGeometry> geometry;
  if (box) geometry = box->geometry;
  else if (region) geometry = s.geometryFor(*region);
  c->name = region ? s.objectNameForRegion(*region) : box ? box->name : s.displayName();
  c->kind = geometry ? stageObjectKind(region) : QStringLiteral("Stage layout");
  QPointer<Za4StageInspector> self(this);
  ProviderContainer* container = &container_;
  // The callbacks below keep this plain pointer, and the one to the container, long after
  // rebuild() has returned, so both objects must outlive the controls. The inspector itself is
  // held as a QPointer and tested at each use.
  StageDisplaySettingsController* ctl = &controller();

  // Header.
  auto* header = new QWidget;
  header->setFixedHeight(28);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(8);
  // A geometry without a box can only have come from a region, which is why *region may be read in
  // the last case.
  const TivroGlyph icon = !geometry ? TivroIcons::layout : box ? TivroIcons::textBox : stageLibraryIcon(*region);
  auto* iconView = new Za4IconButton(icon, c->kind, Za4ControlSize::small);
  // A button is used purely as a picture here. With this attribute mouse events pass to the header
  // beneath it, so it cannot be pressed.
  iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
  hl->addWidget(iconView);
  if (rename_ && geometry) {
    const QString key = QStringLiteral("za4-stage-name-") + (region ? stageCanvasRegionName(*region) : box->id);
    auto* field = new Za4StageNameField(
        c->name,
        [ctl, region, box](const QString& name) {
          if (region) detachTask(ctl->renameRegion(*region, name));
          else if (box) detachTask(ctl->renameOverlayBox(box->id, name));
        },
        [self] {
          // The flag is cleared at once, so a rebuild that happens in between already shows the
          // plain name. The rebuild from here is deferred because it removes the very field whose
          // callback is still running.
          if (self) self->rename_ = false;
          if (self) deferCall(self, [self] { if (self) self->rebuild(); });
        });
    field->setObjectName(key);
    c->nameField = field;
    hl->addWidget(field, 1);
  } else {
    auto* name = new Za4TextView(c->name, Za4Type::bodyStrong, &Za4Colors::text);
    auto* kind = new Za4TextView(c->kind, Za4Type::label, &Za4Colors::text3);
    hl->addWidget(name, 1);
    hl->addWidget(kind);
  }
  if (geometry) {
    auto* more = new Za4IconButton(TivroIcons::more, QStringLiteral("More object actions"), Za4ControlSize::small);
    more->setObjectName(QStringLiteral("za4-stage-more"));
    // Only boxes can be duplicated. For a region the menu still lists Duplicate, but disabled.
    const bool dup = box.has_value();
    QPointer<QWidget> anchor(more);
    more->setOnTap([self, anchor, dup] { if (self) self->menu(anchor, dup); });
    c->more = more;
    hl->addWidget(more);
  }
  c->column->addWidget(header);

  bool first = true;
  // The rows function runs before section() returns, so the sections may capture locals by
  // reference; callbacks stored in controls run later and have to capture by value. A folded
  // section records its title but never runs its rows, so pointers such as geometry[] and pastZero
  // stay null.
  const auto section = [&](const QString& title, bool foldable, const std::function<void(QVBoxLayout*)>& rows) {
    if (!first) c->column->addWidget(new Separator);
    first = false;
    c->titles << title;
    // Both conditions are needed: Layout preset is passed as not foldable and stays open even if
    // its title were in the set.
    const bool isFolded = foldable && folded.contains(title);
    c->column->addWidget(new SectionTitle(title, foldable, isFolded, [self, title] { if (self) self->toggleFold(title); }));
    if (isFolded) return;
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    rows(v);
    c->column->addWidget(body);
  };

  const QStringList sections = stageInspectorSections(selection_);
  for (const QString& title : sections) {
    if (title == kObject && geometry) {
      section(title, true, [&](QVBoxLayout* v) {
        auto* geo = new QWidget;
        auto* gl = new QHBoxLayout(geo);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->setSpacing(6);
        const StageRegionGeometry g = *geometry;
        // The other three values are read at the commit: a drag may have moved the object since.
        const auto set = [self](int which, double v) {
          if (!self) return;
          const auto now = self->selectedGeometry();
          if (!now) return;
          // Starts from the exact stored geometry and replaces one value. Typing a new X converts
          // just that number back to a fraction, while y, w and h keep their precision and are not
          // taken from the rounded fields.
          StageRegionGeometry n = *now;
          if (which == 0) n.x = v / kStageWidth;
          if (which == 1) n.y = v / kStageHeight;
          if (which == 2) n.w = v / kStageWidth;
          if (which == 3) n.h = v / kStageHeight;
          if (self && self->actions_.setGeometry) self->actions_.setGeometry(n);
        };
        const double values[] = {g.x * kStageWidth, g.y * kStageHeight, g.w * kStageWidth, g.h * kStageHeight};
        const char* labels[] = {"X", "Y", "W", "H"};
        for (int i = 0; i < 4; ++i) {
          auto* field = numberField(QString::fromLatin1(labels[i]), std::round(values[i]), {.step = 1},
                                    [set, i](double v) { set(i, v); });
          c->geometry[i] = field;
          gl->addWidget(field, 1);
        }
        v->addWidget(geo);
        if (box) {
          const StageOverlayBox b = *box;
          // Colours are stored as 64-bit numbers while the well works with 32-bit ARGB, so the
          // cast keeps the low 32 bits.
          auto* fill = new Za4ColorWell(static_cast<quint32>(b.fillColorValue), QStringLiteral("Box fill"));
          fill->setShowOpacity(true);
          fill->setOnChanged([ctl, b](quint32 argb) {
            detachTask(ctl->updateOverlayBox(b.copyWith({.fillColorValue = static_cast<qint64>(argb)})));
          });
          v->addWidget(labelled(QStringLiteral("Fill"), fill));
          auto* border = new Za4ColorWell(static_cast<quint32>(b.borderColorValue), QStringLiteral("Box border"));
          border->setShowOpacity(true);
          border->setOnChanged([ctl, b](quint32 argb) {
            detachTask(ctl->updateOverlayBox(b.copyWith({.borderColorValue = static_cast<qint64>(argb)})));
          });
          v->addWidget(labelled(QStringLiteral("Border"), border));
          auto* lines = new QWidget;
          auto* ll = new QHBoxLayout(lines);
          ll->setContentsMargins(0, 0, 0, 0);
          ll->setSpacing(6);
          // Half-pixel steps need the one decimal digit. The lower limit of 0.5 means that this
          // field cannot take the border away entirely.
          ll->addWidget(numberField(QStringLiteral("Line"), b.borderWidth,
                                    {.unit = QStringLiteral("px"), .fractionDigits = 1, .min = 0.5, .max = 8, .step = 0.5},
                                    [ctl, b](double v) { detachTask(ctl->updateOverlayBox(b.copyWith({.borderWidth = v}))); }),
                        1);
          ll->addWidget(numberField(QStringLiteral("Corners"), b.cornerRadius,
                                    {.unit = QStringLiteral("px"), .fractionDigits = 0, .min = 0, .max = 48, .step = 1},
                                    [ctl, b](double v) { detachTask(ctl->updateOverlayBox(b.copyWith({.cornerRadius = v}))); }),
                        1);
          v->addWidget(lines);
          auto* del = new Za4Button(QStringLiteral("Delete box"), Za4ButtonKind::destructive, Za4ControlSize::small);
          del->setIcon(TivroIcons::trash);
          del->setObjectName(QStringLiteral("za4-stage-delete-box"));
          // Deletion goes by the id of the box this button was built for and not by what happens
          // to be selected when the tap arrives.
          const QString id = b.id;
          del->setOnTap([self, id] { if (self && self->actions_.deleteBox) self->actions_.deleteBox(id); });
          auto* holder = new QWidget;
          auto* dl = new QHBoxLayout(holder);
          dl->setContentsMargins(0, 0, 0, 0);
          dl->addWidget(del);
          dl->addStretch(1);
          v->addWidget(holder);
        }
      });
    } else if (title == kTimer) {
      section(title, true, [&](QVBoxLayout* v) {
        v->addWidget(labelled(QStringLiteral("Timer source"), new Za4TimerSource(*container)));
        auto* format = new Za4FieldPill(s.timerFormat == StageTimerFormat::hmmss ? QStringLiteral("h:mm:ss")
                                                                                  : QStringLiteral("mm:ss"),
                                        true);
        format->setObjectName(QStringLiteral("za4-stage-timer-format"));
        QPointer<QWidget> pill(format);
        format->setOnTap([ctl, pill] {
          // The coroutine is a lambda without captures that gets what it needs as parameters,
          // because parameters are copied into the coroutine frame. Captures live in the lambda
          // object, a temporary that is gone once the call expression ends, while the menu is
          // still open.
          [](StageDisplaySettingsController* ctl, QPointer<QWidget> pill) -> QCoro::Task<> {
            if (!pill) co_return;
            std::vector<TivroContextMenuEntry<int>> entries{
                TivroContextMenuAction<int>{.value = 0, .label = QStringLiteral("mm:ss")},
                TivroContextMenuAction<int>{.value = 1, .label = QStringLiteral("h:mm:ss")}};
            const auto chosen = co_await showZa4Menu<int>(pill.data(), pill->mapToGlobal(QPoint(0, pill->height())),
                                                          std::move(entries));
            if (!chosen) co_return;
            // The menu values 0 and 1 exist only inside this lambda: 1 stands for h:mm:ss, and 0
            // for mm:ss.
            co_await ctl->setTimerFormat(*chosen == 1 ? StageTimerFormat::hmmss : StageTimerFormat::mmss);
          }(ctl, pill);
        });
        v->addWidget(labelled(QStringLiteral("Format"), format));
        auto* past = new QWidget;
        auto* pl = new QHBoxLayout(past);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* sw = new Za4Switch(container->read(productionRuntimeProvider).timer.countUpPastZero);
        sw->setSemanticLabel(QStringLiteral("Keep counting past zero"));
        sw->setObjectName(QStringLiteral("za4-stage-past-zero"));
        c->pastZero = sw;
        // This flag lives in the production runtime and not in the stage settings, so it bypasses
        // ctl. Changes made elsewhere reach the switch through countWatch_.
        sw->setOnChanged([container](bool on) { container->read(productionRuntimeProvider.controller()).setCountUpPastZero(on); });
        pl->addWidget(sw);
        pl->addWidget(new Za4TextView(QStringLiteral("Count up as +mm:ss"), Za4Type::label, &Za4Colors::text2), 1);
        v->addWidget(labelled(QStringLiteral("Past zero"), past));
      });
    } else if (title == kCamera) {
      section(title, true, [&](QVBoxLayout* v) {
        v->addWidget(new Za4CameraPicker(*container, s.videoDeviceId, [ctl](const QString& id) {
          // An empty id is turned into nullopt, so the settings hold no device at all and not a
          // device with an empty name.
          detachTask(ctl->setVideoDevice(id.isEmpty() ? std::nullopt : std::optional<QString>(id)));
        }));
      });
    } else if (title == kNotes) {
      section(title, true, [&](QVBoxLayout* v) {
        v->addWidget(labelled(QStringLiteral("Words"), new Za4NotesField(s.notesText, [ctl](const QString& text) {
          detachTask(ctl->setNotesText(text));
        })));
      });
    } else if (title == kText && region) {
      section(title, true, [&](QVBoxLayout* v) {
        const StageCanvasRegion r = *region;
        // The style is read again at the moment of each change.
        const auto styled = [self, r](auto change) {
          if (!self) return;
          // The whole style is written back, so it must start from the current one. If the size
          // was changed after the panel was built, choosing a font from the old copy would undo
          // that size.
          StageTextStyle style = self->settings_.textStyleFor(r);
          change(style);
          detachTask(self->controller().setRegionText(r, style));
        };
        const StageTextStyle style = s.textStyleFor(r);
        // Progress has no font or font size and groupName has no label size. For progress only the
        // Label size row appears, for groupName only Font and Font size, and for the other text
        // regions all three.
        if (r != StageCanvasRegion::progress) {
          auto* font = new Za4FieldPill(stageFontLabel(style.font));
          font->setObjectName(QStringLiteral("za4-stage-font"));
          QPointer<QWidget> pill(font);
          font->setOnTap([styled, pill] {
            // As with the timer format, the values are passed as parameters so that they live in
            // the coroutine frame while the menu is open.
            [](auto styled, QPointer<QWidget> pill) -> QCoro::Task<> {
              if (!pill) co_return;
              std::vector<TivroContextMenuEntry<int>> entries;
              for (StageFont f : kStageFonts)
                entries.push_back(TivroContextMenuAction<int>{.value = static_cast<int>(f), .label = stageFontLabel(f)});
              const auto chosen = co_await showZa4Menu<int>(pill.data(), pill->mapToGlobal(QPoint(0, pill->height())),
                                                            std::move(entries));
              if (!chosen) co_return;
              styled([f = static_cast<StageFont>(*chosen)](StageTextStyle& st) { st.font = f; });
            }(styled, pill);
          });
          v->addWidget(labelled(QStringLiteral("Font"), font));
          v->addWidget(new Za4SizeRow(QStringLiteral("Font size"), style.size, [styled](double value) {
            styled([value](StageTextStyle& st) { st.size = value; });
          }));
        }
        if (r != StageCanvasRegion::groupName) {
          v->addWidget(new Za4SizeRow(QStringLiteral("Label size"), style.labelSize, [styled](double value) {
            styled([value](StageTextStyle& st) { st.labelSize = value; });
          }));
        }
      });
    } else if (title == kColourStates) {
      section(title, true, [&](QVBoxLayout* v) {
        for (TimerState state : {TimerState::running, TimerState::underMinute, TimerState::overrun}) {
          v->addWidget(new Za4TimerStateRow(
              state, s,
              [ctl, state](quint32 argb) {
                const auto c = std::optional<qint64>(static_cast<qint64>(argb));
                // The colour is passed in the place of its own state and nullopt in the other two:
                // for underMinute the call is (nullopt, c, nullopt). Clearing works the same way
                // with flags: (false, true, false).
                detachTask(ctl->setTimerColors(state == TimerState::running ? c : std::nullopt,
                                               state == TimerState::underMinute ? c : std::nullopt,
                                               state == TimerState::overrun ? c : std::nullopt));
              },
              [ctl, state] {
                detachTask(ctl->clearTimerColors(state == TimerState::running, state == TimerState::underMinute,
                                                 state == TimerState::overrun));
              }));
        }
      });
    } else if (title == kStageOutput) {
      section(title, true, [&](QVBoxLayout* v) {
        v->addWidget(toggleRow(QStringLiteral("Current slide"), s.showCurrentSlideText,
                               [ctl](bool on) { detachTask(ctl->setShowCurrentSlideText(on)); }));
        v->addWidget(toggleRow(QStringLiteral("Next slide"), s.showNextSlideText,
                               [ctl](bool on) { detachTask(ctl->setShowNextSlideText(on)); }));
        v->addWidget(toggleRow(QStringLiteral("Progress"), s.showProgress, [ctl](bool on) { detachTask(ctl->setShowProgress(on)); }));
        v->addWidget(toggleRow(QStringLiteral("Clock"), s.showClock, [ctl](bool on) { detachTask(ctl->setShowClock(on)); }));
        v->addWidget(toggleRow(QStringLiteral("Timer"), s.showTimer, [ctl](bool on) { detachTask(ctl->setShowTimer(on)); }));
        v->addWidget(toggleRow(QStringLiteral("Labels"), s.showLabels, [ctl](bool on) { detachTask(ctl->setShowLabels(on)); }));
      });
    } else if (title == kBackground) {
      section(title, true, [&](QVBoxLayout* v) {
        auto* start = new Za4ColorWell(static_cast<quint32>(s.backgroundStartColorValue), QStringLiteral("Background colour"));
        // The background well offers no opacity, so the alpha byte is forced to full: 0x00336699
        // becomes 0xFF336699. The value is unsigned when it is widened, so it is stored as the
        // positive number 4281558681.
        start->setOnChanged([ctl](quint32 argb) { detachTask(ctl->setBackgroundStartColor(static_cast<qint64>(argb | 0xFF000000u))); });
        v->addWidget(labelled(QStringLiteral("Colour"), start));
        v->addWidget(toggleRow(QStringLiteral("Gradient"), s.backgroundUseGradient,
                               [ctl](bool on) { detachTask(ctl->setBackgroundGradientEnabled(on)); }));
        // The row comes and goes with the gradient switch. For the background onlyGeometryMoved()
        // returns false, so changed settings arriving in setInputs always lead to a rebuild.
        if (s.backgroundUseGradient) {
          auto* end = new Za4ColorWell(static_cast<quint32>(s.backgroundEndColorValue), QStringLiteral("Gradient end colour"));
          end->setOnChanged([ctl](quint32 argb) { detachTask(ctl->setBackgroundEndColor(static_cast<qint64>(argb | 0xFF000000u))); });
          v->addWidget(labelled(QStringLiteral("To"), end));
        }
        auto* reset = new Za4Button(QStringLiteral("Reset layout\u2026"), Za4ButtonKind::gray, Za4ControlSize::small);
        reset->setIcon(TivroIcons::retry);
        reset->setObjectName(QStringLiteral("za4-stage-reset-layout"));
        reset->setOnTap([self] { if (self) self->confirmReset(); });
        auto* holder = new QWidget;
        auto* rl = new QHBoxLayout(holder);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addWidget(reset);
        rl->addStretch(1);
        v->addWidget(holder);
      });
    } else if (title == kPreset) {
      section(title, false, [&](QVBoxLayout* v) {
        auto* bar = new Za4SegmentedControl(
            {{static_cast<int>(StageLayoutPreset::currentOnly), stagePresetBarLabel(StageLayoutPreset::currentOnly)},
             {static_cast<int>(StageLayoutPreset::presenter), stagePresetBarLabel(StageLayoutPreset::presenter)},
             {static_cast<int>(StageLayoutPreset::currentNext), stagePresetBarLabel(StageLayoutPreset::currentNext)}},
            static_cast<int>(s.layoutPreset));
        bar->setObjectName(QStringLiteral("za4-stage-preset-bar"));
        bar->setExpand(true);
        // The segment moves before anything is decided. The settings change only after
        // confirmPreset() gets a yes; on a no it rebuilds to set the bar back.
        bar->setOnChanged([self](const QVariant& value) {
          if (self) self->confirmPreset(static_cast<StageLayoutPreset>(value.toInt()));
        });
        v->addWidget(bar);
        auto* desc = new Za4TextView(stagePresetDescription(s.layoutPreset), Za4Type::label, &Za4Colors::text3);
        desc->setWrap(true);
        v->addWidget(desc);
      });
    }
  }
  // Takes up the spare height, so that the sections stay together at the top when the panel is
  // taller than its content.
  c->column->addStretch(1);
}

// Holds the titles of folded sections, so the empty starting set means that everything is open. As
// container state and not a member it is seen by every listener on the same container.
const StateProvider<QSet<QString>> stageFoldedProvider(
    [](Ref&) { return QSet<QString>(); }, {.name = "stageFolded", .autoDispose = true});

}  // namespace tivro

#include "moc_za4_stage_properties.cpp"
