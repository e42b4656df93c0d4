/*
 * Fills the inspector column of the slide editor with controls for the slide itself, for one
 * element or for a multiple selection, as za4InspectorChoice() decides. setInputs() stores the new
 * inputs and compares structureKey() with the key of the last build: the same key only runs the
 * stored updaters, a different one makes rebuild() replace the whole content. Za4InspectorBuilder
 * makes the controls, each reading through a getter and writing by building a changed copy of the
 * slide or element. Such a copy leaves through onSlideChanged and is not stored here, so a control
 * shows an edit as kept once the host passes the new slide to setInputs(). Handlers and pickers
 * that answer later look the element or slide up again by id before they write.
 */
#include "features/slides/ui/editor/za4_slide_properties.h"

#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/editor/slide_editor_alignment.h"
#include "features/slides/ui/editor/za4_font_picker.h"
#include "features/slides/ui/editor/za4_slide_editor_bars.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <numbers>

namespace tivro {
namespace {

// Fixed caption width in labeled() rows, so that the controls of rows below each other start at
// the same x.
constexpr double kLabelColumn = 64;
// Share of a locked block that stays visible; the veil is painted with the rest, 1 - 0.55 = 0.45,
// as its alpha.
constexpr double kLockedOpacity = 0.55;

// The returned words become the tail of object names, such as "za4-inspector-align-left" in
// multiSection(), so changing one changes the key a control is found by.
QString alignmentKey(SlideAlignmentAction a) {
  switch (a) {
    case SlideAlignmentAction::left: return QStringLiteral("left");
    case SlideAlignmentAction::horizontalCenter: return QStringLiteral("horizontalCenter");
    case SlideAlignmentAction::right: return QStringLiteral("right");
    case SlideAlignmentAction::top: return QStringLiteral("top");
    case SlideAlignmentAction::verticalCenter: return QStringLiteral("verticalCenter");
    case SlideAlignmentAction::bottom: return QStringLiteral("bottom");
  }
  // Reached only by a value outside the listed actions. The switch has no default, so compilers
  // that check enum switches can point out an action added later.
  return {};
}

// The 32 px header of a section: chevron, title and an optional control at the right end.
class SectionHeader : public Za4Pressable {
 public:
  // `expanded` is fixed for the life of the header. A tap leads to Za4SlideInspector::toggle(),
  // which rebuilds the content and with it a new header in the other state. `trailing` may be
  // null; otherwise the header becomes its parent and owner.
  SectionHeader(const QString& title, bool expanded, QWidget* trailing, QWidget* parent)
      : Za4Pressable(parent), title_(title), expanded_(expanded) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setAccessibleName(title);
    za4SetAccessibleExpanded(this, expanded);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the free width, which pushes `trailing` to the right end and leaves the
    // left for the painted chevron and title.
    row->addStretch(1);
    if (trailing) {
      trailing->setParent(this);
      row->addWidget(trailing);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  bool expanded() const { return expanded_; }
  // 32 is scaled by the theme and, with the Fixed vertical policy, is the height the row keeps.
  // The width of 200 is a mere hint, as the horizontal policy is Expanding.
  QSize sizeHint() const override { return QSize(200, qRound(themeForLayout().px(32))); }

 protected:
  void pressStateChanged() override { update(); }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double icon = t.px(14);
    const QRectF chevron(0, (height() - icon) / 2, icon, icon);
    p.save();
    // The origin moves to the middle of the chevron first, so the turn below spins the glyph in
    // place instead of swinging it round the widget's corner. The glyph is then drawn in a square
    // centred on that origin.
    p.translate(chevron.center());
    // A quarter turn anticlockwise makes the downward chevron point right, the sign for a
    // collapsed section.
    if (!expanded_) p.rotate(-90);
    za4PaintGlyph(p, QRectF(-icon / 2, -icon / 2, icon, icon), TivroIcons::chevronDown, t.color(&Za4Colors::text2));
    p.restore();
    p.setFont(t.font(Za4Type::labelStrong, 12, 600));
    p.setPen(t.color(&Za4Colors::text));
    p.drawText(QRectF(icon + t.px(6), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
  }

 private:
  QString title_;
  bool expanded_;
};

// Lies over a locked element's blocks and washes them out with the panel colour. A painted veil
// rather than an opacity effect on the blocks: the effect left children that repaint on their own
// (colour wells, switch labels) at full strength.
class InspectorLockVeil : public Za4Widget {
 public:
  // Made after the blocks' children, so it lies on top of them.
  explicit InspectorLockVeil(QWidget* over) : Za4Widget(over) {
    setObjectName(QStringLiteral("za4-inspector-lock-veil"));
    // The veil lies on top, so without this it would be the widget that mouse events land on.
    // elementSection() sets the same attribute on the blocks below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The veil is in no layout, so nothing resizes it by itself. Watching the parent's resize
    // events in eventFilter() keeps it covering the blocks when the panel is widened or a row
    // grows.
    over->installEventFilter(this);
    setGeometry(over->rect());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The resize is only observed: the base class decides the return value, so the parent still
    // gets its own event.
    if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return Za4Widget::eventFilter(watched, e);
  }
  void paintEvent(QPaintEvent*) override {
    QColor veil = theme().color(&Za4Colors::panel);
    // At alpha 0.45 the panel colour hides 45 % of what lies below and lets kLockedOpacity, 55 %,
    // show through.
    veil.setAlphaF(1 - kLockedOpacity);
    QPainter(this).fillRect(rect(), veil);
  }
};

// A block with a hairline above it, its header and, when expanded, its body.
class SectionBlock : public Za4Widget {
 public:
  // Takes ownership of `children` and `trailing`. When collapsed, the body widgets are not shown
  // at all but handed to deleteLater(), so a caller must not keep raw pointers to them past the
  // build. `trailing` sits in the header and stays visible either way, which is why the Shadow
  // switch can be used while its section is collapsed.
  SectionBlock(const QString& id, const QString& title, bool expanded, std::function<void()> onToggle,
               QList<QWidget*> children, QWidget* trailing, QWidget* parent)
      : Za4Widget(parent) {
    setObjectName(QStringLiteral("za4-inspector-section-") + id);
    auto* column = new QVBoxLayout(this);
    // The top margin of 1 keeps the header off the hairline that paintEvent() draws in the first
    // pixel row. The 10 px below are added only when a body follows, so collapsed sections and
    // those without a body sit close together.
    column->setContentsMargins(12, 1, 12, expanded && !children.isEmpty() ? 10 : 0);
    column->setSpacing(6);
    header_ = new SectionHeader(title, expanded, trailing, this);
    header_->setObjectName(QStringLiteral("za4-inspector-toggle-") + id);
    header_->setOnTap(std::move(onToggle));
    column->addWidget(header_);
    for (QWidget* child : children) {
      if (!child) continue;
      if (expanded) {
        child->setParent(this);
        column->addWidget(child);
      } else {
        // These controls never got a parent, so nothing else would delete them. Until the event
        // loop does, their updaters may still run, which works because watch() checks a QPointer
        // first.
        child->deleteLater();
      }
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 1), theme().color(&Za4Colors::sep));
  }

 private:
  SectionHeader* header_;
};

// Lays widgets side by side and becomes their parent. Null entries are skipped and take up no
// layout index, which matters to callers that set a stretch by index afterwards. With `equal` each
// widget gets stretch 1, as in pair(); otherwise the stretch is 0 and the caller picks the one
// that grows.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, int spacing = 6, bool equal = false) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* c : widgets) {
    if (!c) continue;
    c->setParent(w);
    row->addWidget(c, equal ? 1 : 0);
  }
  return w;
}

QWidget* labeled(const QString& label, QWidget* control) {
  auto* text = new Za4TextView(label, Za4Type::label, &Za4Colors::text2);
  text->setFixedWidth(kLabelColumn);
  auto* w = rowOf({text, control}, 6);
  // Index 1 is the control, so it takes the width the 64 px caption leaves. The cast holds because
  // rowOf() always installs a QHBoxLayout, and the index holds as long as `control` is not null.
  static_cast<QHBoxLayout*>(w->layout())->setStretch(1, 1);
  return w;
}

// Puts the caption above the control instead of beside it, which gives a three-part segmented
// control the full width of the panel. The caption is always "Fit", so this serves the fit rows
// only.
QWidget* stacked(QWidget* control) {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* label = new Za4TextView(QStringLiteral("Fit"), Za4Type::label, &Za4Colors::text2, w);
  column->addWidget(label);
  control->setParent(w);
  column->addWidget(control);
  return w;
}

QWidget* pair(QWidget* a, QWidget* b) { return rowOf({a, b}, 6, true); }

// Shows the last part of the path and keeps the full path in the tooltip. There is no updater for
// it: the text is set once, and a new path reaches the label because structureKey() contains the
// media paths and so forces a rebuild.
QWidget* fileName(const QString& path) {
  auto* view = new Za4TextView(za4LastPathComponent(path), Za4Type::callout, &Za4Colors::text);
  Za4ToolTip::set(view, path);
  view->setObjectName(QStringLiteral("za4-inspector-file-name"));
  return view;
}

QWidget* hint(const QString& text, Za4Token color = &Za4Colors::text3) {
  auto* view = new Za4TextView(text, Za4Type::label, color);
  view->setWrap(true);
  return view;
}

}  // namespace

// Builds the controls of one section; every control reads its value through a getter, so the
// same controls show a newer slide without being made again.
struct Za4InspectorBuilder {
  // A plain pointer, used by nearly every handler. The builder is deleted together with the
  // content widget that it filled, see rebuild().
  Za4SlideInspector* ins;
  // Set from the lock state before the element controls are made. It needs no updater, since the
  // lock state is part of structureKey() and a change of it brings a new builder.
  bool editable = true;
  // Stays empty for the slide and multiple-selection sections, where inspected() gives null, so
  // element() gives null there too.
  QString elementId{};  // the element these controls were made for

  // None once the inspector shows another element: a late report of an old field goes nowhere.
  const SlideElement* element() const {
    // The lookup is repeated on each call instead of keeping a pointer, because setInputs()
    // replaces the slide and the elements with it. For the same reason a caller should not use the
    // returned pointer after replace(), which may bring new inputs before it returns.
    const SlideElement* e = ins->inspected();
    return e && e->id() == elementId ? e : nullptr;
  }
  // Keeps `update` showing the newest values in `w` for as long as `w` exists.
  void watch(QWidget* w, std::function<void()> update) {
    // The updater is only stored here, not run. Controls that get no value when they are made,
    // such as the font pill, stay blank until the refresh() at the end of rebuild(). The QPointer
    // lets an updater outlive its widget, as happens with the controls of a collapsed section, and
    // do nothing then.
    ins->updaters_ << [p = QPointer<QWidget>(w), update] {
      if (p) update();
    };
  }
  template <class T>
  const T* as() const {
    // Null in two cases: another element is inspected now, or the element is of another kind than
    // T. The getters below therefore all carry a fallback value, and the setters do nothing.
    const SlideElement* e = element();
    return e ? e->as<T>() : nullptr;
  }

  QWidget* section(const QString& id, const QString& title, QList<QWidget*> children, QWidget* trailing = nullptr) {
    // `id` does three jobs: it names the block and its toggle for lookups, it is the entry in the
    // collapsed state, and it is what a tap hands to toggle(). It has to stay the same from build
    // to build or the section forgets that it was collapsed. The children have been built already
    // by the time the state is read.
    return new SectionBlock(id, title, !ins->state_.isCollapsed(id), [i = ins, id] { i->toggle(id); },
                            std::move(children), trailing, nullptr);
  }

  // `get` supplies the first value and runs again on each refresh; `set` gets the typed number in
  // display units, so callers convert both ways, for instance 0.4 to 40 % and back. `compact` and
  // `step` are overwritten here whatever the caller passes. A locked element leaves the field
  // disabled.
  Za4NumberField* number(const QString& key, Za4NumberFieldParams params, std::function<double()> get,
                         std::function<void(double)> set) {
    params.compact = true;
    params.step = 1;
    auto* f = new Za4NumberField(params, get());
    f->setObjectName(key);
    f->setOnChanged(std::move(set));
    f->setEnabled(editable);
    watch(f, [f, get] { f->setValue(get()); });
    return f;
  }

  // `editable` plays no part here: for a locked element the well is wired as usual, and
  // elementSection() keeps mouse and focus away from it. A new caller with a locked state of its
  // own would have to do the same. Colours are 32-bit values with alpha in the top byte.
  Za4ColorWell* well(const QString& key, const QString& label, bool opacity, std::function<quint32()> get,
                     std::function<void(quint32)> set) {
    auto* w = new Za4ColorWell(get(), label);
    w->setObjectName(key);
    w->setCompact(true);
    w->setShowOpacity(opacity);
    w->setSwatches(za4DefaultSwatches());
    w->setOnChanged(std::move(set));
    watch(w, [w, get] { w->setColor(get()); });
    return w;
  }

  // A locked element gets a switch without a handler, while its updater is kept so that it goes on
  // showing the stored value.
  Za4Switch* toggle(const QString& key, const QString& label, std::function<bool()> get, std::function<void(bool)> set) {
    auto* s = new Za4Switch(get());
    s->setObjectName(key);
    s->setSemanticLabel(label);
    if (editable) s->setOnChanged(std::move(set));
    watch(s, [s, get] { s->setValue(get()); });
    return s;
  }

  QWidget* switchRow(const QString& key, const QString& label, std::function<bool()> get,
                     std::function<void(bool)> set) {
    auto* text = new Za4TextView(label, Za4Type::callout, &Za4Colors::text);
    auto* w = rowOf({text, toggle(key, label, std::move(get), std::move(set))});
    // The label at index 0 grows, which puts the switch at the right edge.
    static_cast<QHBoxLayout*>(w->layout())->setStretch(0, 1);
    w->setFixedHeight(qRound(ins->themeForLayout().px(30)));
    return w;
  }

  // Works on QVariant so that one helper serves several enums; the callers pass the enum as an int
  // in the segments, in `get` and back in `set`. The value from `get` has to be the same kind of
  // int as in the list for a segment to match. Like well(), it does not look at `editable`.
  Za4SegmentedControl* segments(const QString& key, QList<Za4Segment> list, std::function<QVariant()> get,
                                std::function<void(const QVariant&)> set) {
    auto* s = new Za4SegmentedControl(std::move(list), get());
    s->setObjectName(key);
    s->setSize(Za4ControlSize::medium);
    s->setExpand(true);
    s->setOnChanged(std::move(set));
    watch(s, [s, get] { s->setSelected(get()); });
    return s;
  }

  // Used for both slide backgrounds and media elements. The segments speak
  // SlideBackgroundImageFit, so mediaBlock(), whose elements store a SlideElementFit, translates
  // in both directions.
  Za4SegmentedControl* fitControl(const QString& key, std::function<SlideBackgroundImageFit()> get,
                                  std::function<void(SlideBackgroundImageFit)> set) {
    return segments(key,
                    {{static_cast<int>(SlideBackgroundImageFit::fill), QStringLiteral("Fill")},
                     {static_cast<int>(SlideBackgroundImageFit::fitToScreen), QStringLiteral("Fit")},
                     {static_cast<int>(SlideBackgroundImageFit::stretch), QStringLiteral("Stretch")}},
                    [get] { return QVariant(static_cast<int>(get())); },
                    [set](const QVariant& v) { set(static_cast<SlideBackgroundImageFit>(v.toInt())); });
  }

  // An empty `tap` is a permitted value: callers pass one when the action does not apply, such as
  // a locked element or fewer than three layers to distribute.
  Za4Button* button(const QString& key, const QString& label, std::function<void()> tap,
                    std::optional<TivroGlyph> icon = std::nullopt) {
    auto* b = new Za4Button(label, Za4ButtonKind::gray, Za4ControlSize::small);
    b->setObjectName(key);
    b->setIcon(icon);
    b->setOnTap(std::move(tap));
    return b;
  }

  // Also records both texts in the inspector, so they always match the header built last. `menu`
  // is true for a single element only, because the layer actions have no meaning for the bare
  // slide.
  QWidget* header(const QString& title, const QString& subtitle, bool menu) {
    ins->headerTitle_ = title;
    ins->headerSubtitle_ = subtitle;
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 10, 12, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new Za4TextView(title, Za4Type::subheading, &Za4Colors::text, w));
    texts->addWidget(new Za4TextView(subtitle, Za4Type::label, &Za4Colors::text2, w));
    row->addLayout(texts, 1);
    if (menu) {
      auto* more = new Za4IconButton(TivroIcons::more, QStringLiteral("More layer actions"), Za4ControlSize::small, w);
      more->setObjectName(QStringLiteral("za4-inspector-more"));
      // The menu is awaited, and the button can be deleted meanwhile by a rebuild. openLayerMenu()
      // therefore gets a QPointer, which turns null in that case.
      QPointer<QWidget> anchor = more;
      more->setOnTap([i = ins, anchor] { i->openLayerMenu(anchor); });
      row->addWidget(more, 0, Qt::AlignTop);
    }
    return w;
  }

  // ---- element edits

  void replace(const SlideElement& e) const { ins->replaceElement(e); }
  template <class T, class Changes>
  void change(Changes changes) const {
    // Applies a set of field changes to the element as it is now, not as it was when the control
    // was made, so other fields edited since then are kept. It does nothing when the element is
    // gone or is not a T.
    if (const T* e = as<T>()) replace(e->copyWith(changes));
  }

  // These rows appear for every kind of element. Position and size pass through the za4Geometry
  // helpers in both directions, since what a field shows is worked out from the slide and the
  // whole box and need not be the stored number.
  QList<QWidget*> geometry() {
    const auto shown = [this](Za4GeometryField f) {
      return [this, f] {
        const SlideElement* e = element();
        return e ? za4GeometryShown(ins->in_.slide, e->rect(), f) : 0.0;
      };
    };
    const auto apply = [this](Za4GeometryField f) {
      return [this, f](double v) {
        const SlideElement* e = element();
        if (!e) return;
        // The whole rectangle and the ratio lock go in, not just the one number, because with the
        // ratio locked an edit of the width can change the height as well.
        replace(e->withRect(za4GeometryApplied(ins->in_.slide, e->rect(), e->base().lockRatio, f, v)));
      };
    };
    const auto field = [&](const QString& name, const QString& label, Za4GeometryField f) {
      Za4NumberField* n = number(QStringLiteral("za4-geometry-") + name, {.label = label, .unit = QStringLiteral("px")},
                                 shown(f), apply(f));
      // The field clamps as the box will, so a value past the edge shows as kept at once.
      const auto range = [this, n, f] {
        const SlideElement* e = element();
        if (!e) return;
        const Za4GeometryRange r = za4GeometryRange(ins->in_.slide, e->rect(), f);
        n->setRange(r.min, r.max);
        n->setToolTip(za4GeometryRangeTip(r, f));
      };
      // Run once by hand, since watch() only stores it. Later refreshes run it again, because the
      // limits are computed from the current box: moving the element can change how wide it may
      // become.
      range();
      watch(n, range);
      return n;
    };
    // The model keeps radians and the field shows degrees. Typing 90 stores 90 * pi / 180, about
    // 1.5708, and the getter turns that back into 90.
    auto* rotation = number(
        QStringLiteral("za4-geometry-rotation"),
        {.label = QStringLiteral("\u21bb"), .unit = QStringLiteral("\u00b0"), .min = -180, .max = 180},
        [this] { return element() ? element()->base().rotation * 180 / std::numbers::pi : 0.0; },
        [this](double v) { if (element()) replace(rotated(*element(), v * std::numbers::pi / 180)); });
    // The tap flips the flag of the element found at that moment. The button holds no state of its
    // own; the updater below tints it when the flag is set, so it follows the model also when the
    // flag changes elsewhere.
    auto* ratio = button(QStringLiteral("za4-geometry-lock-ratio"), QStringLiteral("Lock ratio"),
                         editable ? std::function<void()>([this] {
                           if (const SlideElement* e = element())
                             replace(za4WithBase(*e, {.lockRatio = !e->base().lockRatio}));
                         })
                                  : std::function<void()>(),
                         TivroIcons::lock);
    watch(ratio, [this, ratio] {
      const SlideElement* e = element();
      ratio->setKind(e && e->base().lockRatio ? Za4ButtonKind::tinted : Za4ButtonKind::gray);
    });
    return {pair(field(QStringLiteral("x"), QStringLiteral("X"), Za4GeometryField::x),
                 field(QStringLiteral("y"), QStringLiteral("Y"), Za4GeometryField::y)),
            pair(field(QStringLiteral("w"), QStringLiteral("W"), Za4GeometryField::w),
                 field(QStringLiteral("h"), QStringLiteral("H"), Za4GeometryField::h)),
            pair(rotation, ratio)};
  }

  // `shape` is used during the build only, to decide whether there is a Corners row. The handlers
  // look the element up again and must not capture this reference, which belongs to a slide that
  // setInputs() may replace.
  QList<QWidget*> shapeBlock(const ShapeSlideElement& shape) {
    QList<QWidget*> rows;
    rows << segments(
        QStringLiteral("za4-shape-kind"),
        {{static_cast<int>(SlideShapeKind::rectangle), QStringLiteral("Rectangle")},
         {static_cast<int>(SlideShapeKind::ellipse), QStringLiteral("Ellipse")}},
        [this] { return QVariant(static_cast<int>(as<ShapeSlideElement>() ? as<ShapeSlideElement>()->kind : SlideShapeKind::rectangle)); },
        [this](const QVariant& v) { change<ShapeSlideElement>(ShapeSlideElementChanges{.kind = static_cast<SlideShapeKind>(v.toInt())}); });
    rows << labeled(QStringLiteral("Fill"),
                    well(QStringLiteral("za4-shape-fill"), QStringLiteral("Fill colour"), true,
                         [this] { return as<ShapeSlideElement>() ? quint32(as<ShapeSlideElement>()->fillColorValue) : 0u; },
                         [this](quint32 c) { change<ShapeSlideElement>(ShapeSlideElementChanges{.fillColorValue = c}); }));
    rows << labeled(QStringLiteral("Stroke"),
                    well(QStringLiteral("za4-shape-stroke"), QStringLiteral("Stroke colour"), true,
                         [this] { return as<ShapeSlideElement>() ? quint32(as<ShapeSlideElement>()->strokeColorValue) : 0u; },
                         [this](quint32 c) {
                           const ShapeSlideElement* s = as<ShapeSlideElement>();
                           // `s` is needed twice below, for the colour and for the old width: a
                           // width of 0 turns into 4, while a width of 2 stays 2. Colour and width
                           // go out in one edit, so the host gets a single changed slide.
                           if (!s) return;
                           // A picked stroke shows at once, also on a shape without an outline.
                           replace(s->copyWith({.strokeColorValue = c,
                                                .strokeWidth = s->strokeWidth > 0 ? s->strokeWidth : 4.0}));
                         }));
    rows << labeled(QStringLiteral("Width"),
                    number(QStringLiteral("za4-shape-stroke-width"), {.unit = QStringLiteral("px"), .min = 0, .max = 64},
                           [this] { return as<ShapeSlideElement>() ? as<ShapeSlideElement>()->strokeWidth : 0.0; },
                           [this](double v) { change<ShapeSlideElement>(ShapeSlideElementChanges{.strokeWidth = v}); }));
    // Rounded corners apply to rectangles. The shape kind is part of structureKey(), so switching
    // to Ellipse rebuilds the section and this row goes away.
    if (shape.kind == SlideShapeKind::rectangle) {
      rows << labeled(QStringLiteral("Corners"),
                      number(QStringLiteral("za4-shape-corners"), {.unit = QStringLiteral("px"), .min = 0, .max = 540},
                             [this] { return as<ShapeSlideElement>() ? as<ShapeSlideElement>()->cornerRadius : 0.0; },
                             [this](double v) { change<ShapeSlideElement>(ShapeSlideElementChanges{.cornerRadius = v}); }));
    }
    return rows;
  }

  QList<QWidget*> mediaBlock(const QString& path, bool video) {
    const auto pickedFile = [this, video] {
      // The file picker may stay open for a long time, during which the inspector can be closed or
      // move on to another element. The coroutine therefore keeps a QPointer and a copy of the id,
      // not the builder or an element pointer.
      QPointer<Za4SlideInspector> self = ins;
      auto run = [self, video, id = elementId]() -> QCoro::Task<> {
        if (!self || !self->in_.onPickFile) co_return;
        QCoro::Task<std::optional<QString>> asking =
            self->in_.onPickFile(video ? SlideEditorFileKind::videos : SlideEditorFileKind::images);
        const std::optional<QString> chosen = co_await std::move(asking);
        // No file chosen leaves the element as it is. The check of `self` has to come first,
        // before anything of the inspector is read after the wait.
        if (!self || !chosen) co_return;
        const SlideElement* e = self->inspected();
        // Another element may be inspected by now. The chosen file belongs to the one the picker
        // was opened for, so it is dropped and not put into whatever happens to be selected.
        if (!e || e->id() != id) co_return;
        if (const auto* image = e->as<ImageSlideElement>()) self->replaceElement(image->copyWith({.filePath = *chosen}));
        if (const auto* clip = e->as<VideoSlideElement>()) self->replaceElement(clip->copyWith({.filePath = *chosen}));
      };
      za4RunDetached(run);
    };
    auto* replaceButton = button(video ? QStringLiteral("za4-video-replace") : QStringLiteral("za4-image-replace"),
                                 video ? QStringLiteral("Replace video\u2026") : QStringLiteral("Replace image\u2026"),
                                 editable ? std::function<void()>(pickedFile) : std::function<void()>());
    auto* name = fileName(path);
    auto* top = rowOf({name, replaceButton});
    // The file name takes the spare width, the button keeps its own.
    static_cast<QHBoxLayout*>(top->layout())->setStretch(0, 1);
    // Images and videos each have their own `fit` field, so both kinds are tried. The fallback
    // serves the moment when the element is no longer the inspected one.
    const auto fit = [this]() -> SlideElementFit {
      if (const auto* i = as<ImageSlideElement>()) return i->fit;
      if (const auto* v = as<VideoSlideElement>()) return v->fit;
      return SlideElementFit::contain;
    };
    // An element's fit need not have a segment of its own. Where fitOf() finds none, the control
    // shows Fit, and the stored value stays untouched until a segment is picked.
    auto* fitRow = stacked(fitControl(
        QStringLiteral("za4-media-fit"), [fit] { return fitOf(fit()).value_or(SlideBackgroundImageFit::fitToScreen); },
        [this](SlideBackgroundImageFit segment) {
          // Translates the segment into the type the elements store. At most one of the two lines
          // below applies, as an element is either an image or a video, and each looks it up
          // afresh.
          const SlideElementFit stored = za4ElementFitFor(segment);
          if (const auto* i = as<ImageSlideElement>()) replace(i->copyWith({.fit = stored}));
          if (const auto* v = as<VideoSlideElement>()) replace(v->copyWith({.fit = stored}));
        }));
    // The model holds 0 to 1 and the field percent: an opacity of 0.25 shows as 25, and typing 80
    // stores 0.8.
    auto* opacity = labeled(
        QStringLiteral("Opacity"),
        number(QStringLiteral("za4-media-opacity"), {.unit = QStringLiteral("%"), .min = 0, .max = 100},
               [this] { return element() ? element()->base().opacity * 100 : 100.0; },
               [this](double v) { if (element()) replace(faded(*element(), v / 100)); }));
    return {top, fitRow, opacity};
  }

  QList<QWidget*> pictureRows() {
    auto* corners = labeled(
        QStringLiteral("Corners"),
        number(QStringLiteral("za4-image-corners"), {.unit = QStringLiteral("px"), .min = 0, .max = 80},
               [this] { return as<ImageSlideElement>() ? as<ImageSlideElement>()->cornerRadius : 0.0; },
               [this](double v) { change<ImageSlideElement>(ImageSlideElementChanges{.cornerRadius = v}); }));
    // Made without an action; the updater below supplies it. The crop is not part of
    // structureKey(), so cropping an image causes no rebuild and the button has to be switched on
    // and off by refresh().
    auto* reset = button(QStringLiteral("za4-image-reset-crop"), QStringLiteral("Reset crop"), {});
    watch(reset, [this, reset] {
      const ImageSlideElement* i = as<ImageSlideElement>();
      // Resetting is offered when there is a crop to remove, the layer is not locked and the
      // picture is not rotated. The comparison with 0 is exact, so the slightest rotation counts.
      const bool can = editable && i && i->crop.isPresent() && i->rotation == 0;
      reset->setOnTap(can ? std::function<void()>([this] {
        if (const auto* img = as<ImageSlideElement>()) replace(img->withoutCrop());
      })
                          : std::function<void()>());
    });
    return {corners, reset};
  }

  QList<QWidget*> videoRows() {
    const auto video = [this] { return as<VideoSlideElement>(); };
    // Clamped for display, so a stored volume outside 0 to 1 still gives a percentage within the
    // field's range; a stored 1.5 shows as 100. A missing element counts as full volume, hence as
    // not muted.
    const auto volume = [video] { return video() ? std::clamp(video()->volume, 0.0, 1.0) : 1.0; };
    // Mute and Volume are two views of one number, and there is no separate mute flag. Mute reads
    // as on at 0.001 or less and writes 0.0 or 1.0, so typing 0 % turns the switch on, and
    // switching it off shows 100 %.
    return {switchRow(QStringLiteral("za4-video-autoplay"), QStringLiteral("Play on its own"),
                      [video] { return video() && video()->autoplay; },
                      [this](bool on) { change<VideoSlideElement>(VideoSlideElementChanges{.autoplay = on}); }),
            switchRow(QStringLiteral("za4-video-loop"), QStringLiteral("Loop"), [video] { return video() && video()->loop; },
                      [this](bool on) { change<VideoSlideElement>(VideoSlideElementChanges{.loop = on}); }),
            switchRow(QStringLiteral("za4-video-mute"), QStringLiteral("Mute"), [volume] { return volume() <= 0.001; },
                      [this](bool on) { change<VideoSlideElement>(VideoSlideElementChanges{.volume = on ? 0.0 : 1.0}); }),
            labeled(QStringLiteral("Volume"),
                    number(QStringLiteral("za4-video-volume"), {.unit = QStringLiteral("%"), .min = 0, .max = 100},
                           [volume] { return volume() * 100; },
                           [this](double v) { change<VideoSlideElement>(VideoSlideElementChanges{.volume = v / 100}); }))};
  }

  // `text` serves for choices made at build time; the controls read through `t`, which finds the
  // element anew on each call.
  QList<QWidget*> textBlock(const TextSlideElement& text) {
    const auto t = [this] { return as<TextSlideElement>(); };
    QList<QWidget*> rows;
    // The notice exists or not, it is never updated in place. structureKey() asks the same
    // question, so the section is rebuilt when an edit makes the text fit or overflow.
    if (textElementOverflowsInDesignSpace(text, ins->in_.slide)) {
      auto* notice = hint(QStringLiteral("Text exceeds this box. Resize it or reduce the size."), &Za4Colors::warning);
      notice->setObjectName(QStringLiteral("za4-text-overflow"));
      rows << notice;
    }
    auto* font = new Za4SlidePill;
    font->setObjectName(QStringLiteral("za4-text-font"));
    // setInputs() replaces all of the pill's inputs, so label, action and `expand` are given again
    // on each refresh. The pill is empty until the refresh that ends rebuild().
    watch(font, [this, font, t] {
      QPointer<Za4SlidePill> anchor = font;
      font->setInputs({.label = t() ? t()->fontFamily : QString(),
                       .onTap = editable ? std::function<void()>([this, anchor] { openFontPicker(anchor); })
                                         : std::function<void()>(),
                       .expand = true});
    });
    rows << labeled(QStringLiteral("Font"), font);
    auto* size = number(QStringLiteral("za4-text-size"), {.unit = QStringLiteral("px"), .min = 8, .max = 400},
                        [t] { return t() ? t()->fontSize : 0.0; },
                        [this](double v) { change<TextSlideElement>(TextSlideElementChanges{.fontSize = v}); });
    auto* weight = new Za4SlidePill;
    weight->setObjectName(QStringLiteral("za4-text-weight"));
    // The label goes through za4ShownWeight(), as does the tick in openWeightMenu(), so the pill
    // and its menu agree on the weight even when the stored number is not one of the listed ones.
    watch(weight, [this, weight, t] {
      QPointer<Za4SlidePill> anchor = weight;
      weight->setInputs({.label = za4WeightName(za4ShownWeight(t() ? t()->fontWeightValue : 400)),
                         .onTap = editable ? std::function<void()>([this, anchor] { openWeightMenu(anchor); })
                                           : std::function<void()>(),
                         .expand = true});
    });
    rows << labeled(QStringLiteral("Size"), pair(size, weight));
    rows << labeled(QStringLiteral("Colour"),
                    well(QStringLiteral("za4-text-colour"), QStringLiteral("Text colour"), true,
                         [t] { return t() ? quint32(t()->colorValue) : 0u; },
                         [this](quint32 c) { change<TextSlideElement>(TextSlideElementChanges{.colorValue = c}); }));
    auto* aligns = new QWidget;
    auto* alignRow = new QHBoxLayout(aligns);
    alignRow->setContentsMargins(0, 0, 0, 0);
    alignRow->setSpacing(4);
    const std::initializer_list<std::tuple<SlideTextAlign, const char*, TivroGlyph, const char*>> alignments = {
        {SlideTextAlign::left, "left", TivroIcons::textAlignLeft, "Align text left"},
        {SlideTextAlign::center, "center", TivroIcons::textAlignCenter, "Centre text"},
        {SlideTextAlign::right, "right", TivroIcons::textAlignRight, "Align text right"},
        {SlideTextAlign::justify, "justify", TivroIcons::textAlignJustify, "Justify"}};
    // One button per alignment, of which the updaters select the one that matches the element.
    // Tapping changes the model only; the selection moves when the new slide comes back and
    // refresh() runs.
    for (const auto& [align, name, glyph, tip] : alignments) {
      auto* b = new Za4IconButton(glyph, QString::fromUtf8(tip), Za4ControlSize::small, aligns);
      b->setObjectName(QStringLiteral("za4-text-align-") + QLatin1String(name));
      // A plain copy, so that the lambdas capture an ordinary variable by value and not the
      // structured binding of this loop.
      const SlideTextAlign a = align;
      if (editable) b->setOnTap([this, a] { change<TextSlideElement>(TextSlideElementChanges{.textAlign = a}); });
      watch(b, [b, a, t] { b->setSelected(t() && t()->textAlign == a); });
      alignRow->addWidget(b);
    }
    alignRow->addStretch(1);
    rows << labeled(QStringLiteral("Align"), aligns);
    auto* fitText = new Za4TextView(QStringLiteral("Shrink text to fit box"), Za4Type::callout, &Za4Colors::text);
    auto* autoFit = rowOf({toggle(QStringLiteral("za4-text-auto-fit"), QStringLiteral("Shrink text to fit box"),
                                  [t] { return t() && t()->autoFit; },
                                  [this](bool on) { change<TextSlideElement>(TextSlideElementChanges{.autoFit = on}); }),
                           fitText});
    static_cast<QHBoxLayout*>(autoFit->layout())->setStretch(1, 1);
    rows << labeled(QStringLiteral("Auto-fit"), autoFit);
    return rows;
  }

  // Builds the rows for the fill kind the box has now. Both the kind and the media path are in
  // structureKey(), so a change of either rebuilds the section and the switch below runs again.
  QList<QWidget*> fillBlock(const TextSlideElement& text) {
    const auto t = [this] { return as<TextSlideElement>(); };
    QList<QWidget*> rows;
    rows << segments(QStringLiteral("za4-fill-kind"),
                     {{static_cast<int>(Fill::none), QStringLiteral("None")},
                      {static_cast<int>(Fill::colour), QStringLiteral("Colour")},
                      {static_cast<int>(Fill::media), QStringLiteral("Media")}},
                     [t] { return QVariant(static_cast<int>(t() ? za4FillOf(*t()) : Fill::none)); },
                     [this, t](const QVariant& v) {
                       const Fill chosen = static_cast<Fill>(v.toInt());
                       // The control may already show the segment that was pressed. When nothing
                       // is going to change, refresh() puts it back to the kind that is stored.
                       if (!editable || !t() || chosen == za4FillOf(*t())) {
                         ins->refresh();
                         return;
                       }
                       // za4WithFill() gives no element when the chosen kind cannot be set from
                       // what the box already holds. The choice is then left to the host's picker
                       // below.
                       if (const auto changed = za4WithFill(*t(), chosen)) {
                         replace(*changed);
                         return;
                       }
                       // The host's picker decides; until it does, the control shows the old kind.
                       ins->refresh();
                       za4RunDetached(ins->in_.onPickTextFill);
                     });
    // Evaluated once per build. The None case puts a line of text in place of controls, so the
    // section does not look empty.
    switch (za4FillOf(text)) {
      case Fill::none: rows << hint(QStringLiteral("Background layer shows through"), &Za4Colors::text2); break;
      case Fill::media: {
        auto* name = fileName(text.backgroundMediaPath);
        auto* replaceButton = button(QStringLiteral("za4-fill-media-replace"), QStringLiteral("Replace image\u2026"),
                                     editable ? std::function<void()>([i = ins] { za4RunDetached(i->in_.onPickTextFill); })
                                              : std::function<void()>());
        auto* row = rowOf({name, replaceButton});
        static_cast<QHBoxLayout*>(row->layout())->setStretch(0, 1);
        rows << row;
        break;
      }
      case Fill::colour:
        rows << labeled(QStringLiteral("Colour"),
                        well(QStringLiteral("za4-fill-colour"), QStringLiteral("Fill colour"), true,
                             [t] { return t() ? quint32(t()->backgroundColorValue) : 0u; },
                             [this](quint32 c) { change<TextSlideElement>(TextSlideElementChanges{.backgroundColorValue = c}); }));
        rows << labeled(QStringLiteral("Padding"),
                        number(QStringLiteral("za4-fill-padding"), {.unit = QStringLiteral("px"), .min = 0, .max = 40},
                               [t] { return t() ? t()->backgroundPadding : 0.0; },
                               [this](double v) { change<TextSlideElement>(TextSlideElementChanges{.backgroundPadding = v}); }));
        break;
    }
    return rows;
  }

  // Called only while the box has a shadow. Otherwise elementSection() passes an empty list, and
  // the section consists of its header with the switch.
  QList<QWidget*> shadowBlock() {
    const auto t = [this] { return as<TextSlideElement>(); };
    // One helper for blur and both offsets, which differ in nothing but the field and the limits.
    // copyWith() needs a named field, so the setter copies the element and writes through the
    // member pointer into the copy; the inspected element itself is const.
    const auto px = [this, t](const QString& key, const QString& label, double min, double max,
                              double TextSlideElement::*field) {
      return number(key, {.label = label, .unit = QStringLiteral("px"), .fractionDigits = 1, .min = min, .max = max},
                    [t, field] { return t() ? t()->*field : 0.0; },
                    [this, t, field](double v) {
                      if (!t()) return;
                      TextSlideElement e = *t();
                      e.*field = v;
                      replace(e);
                    });
    };
    // The opacity of the shadow is the alpha byte of its colour. It is shifted down from bits 24
    // to 31 and scaled to percent: 0xFF gives 100, 0x80 is 128 and gives about 50.2.
    auto* opacity = number(
        QStringLiteral("za4-shadow-opacity"), {.label = QStringLiteral("Opacity"), .unit = QStringLiteral("%"), .min = 0, .max = 100},
        [t] { return t() ? ((static_cast<quint32>(t()->shadowColorValue) >> 24) & 0xFF) / 255.0 * 100 : 0.0; },
        [this, t](double v) {
          if (!t()) return;
          // The way back: 50 % is 127.5, which lround() makes 128, or 0x80. Steps of alpha and
          // percent do not line up, so a typed value can come back with a small fraction. The
          // field's limits of 0 to 100 keep the result within one byte.
          const quint32 alpha = static_cast<quint32>(std::lround(v / 100 * 255)) & 0xFF;
          // The lower 24 bits are carried over, so a change of opacity leaves the shadow's colour
          // alone.
          const quint32 rgb = static_cast<quint32>(t()->shadowColorValue) & 0xFFFFFFu;
          change<TextSlideElement>(TextSlideElementChanges{.shadowColorValue = qint64((alpha << 24) | rgb)});
        });
    return {pair(px(QStringLiteral("za4-shadow-blur"), QStringLiteral("Blur"), 0, 24, &TextSlideElement::blurSigma), opacity),
            pair(px(QStringLiteral("za4-shadow-x"), QStringLiteral("Offset X"), -24, 24, &TextSlideElement::shadowOffsetX),
                 px(QStringLiteral("za4-shadow-y"), QStringLiteral("Offset Y"), -24, 24, &TextSlideElement::shadowOffsetY))};
  }

  // Asks about the inspected text box, then stores the answer in it, unless another element is
  // inspected by the time the answer comes.
  template <class T>
  void askAndStore(QPointer<Za4SlidePill> anchor,
                   std::function<QCoro::Task<std::optional<T>>(QWidget*, TextSlideElement)> ask,
                   std::function<TextSlideElement(const TextSlideElement&, T)> store) {
    QPointer<Za4SlideInspector> self = ins;
    auto run = [self, anchor, ask, store]() -> QCoro::Task<> {
      if (!self || !anchor) co_return;
      const TextSlideElement* t = self->inspected() ? self->inspected()->as<TextSlideElement>() : nullptr;
      if (!t) co_return;
      // Copied before the wait, because `t` points into the current slide and may be dangling once
      // setInputs() has replaced it. `ask` gets its own copy of the element for the same reason.
      const QString id = t->id;
      QCoro::Task<std::optional<T>> asking = ask(anchor, *t);
      const std::optional<T> answer = co_await std::move(asking);
      // Reached after a wait of any length. The inspector may be gone, the pop-up dismissed
      // without an answer or another element selected, and in each case the answer is dropped.
      if (!self || !answer || !self->inspected() || self->inspected()->id() != id) co_return;
      // The answer is stored in the element as it is now and not in the copy the question started
      // from. If the text size changed from 40 to 48 while the font picker was open, the new
      // family is added and 48 stays.
      if (const auto* now = self->inspected()->as<TextSlideElement>()) self->replaceElement(store(*now, *answer));
    };
    za4RunDetached(run);
  }

  void openFontPicker(QPointer<Za4SlidePill> anchor) {
    // Pop-ups and settings are copied out of the inspector, so the question can be asked without
    // going back to it. A function set in `popups` takes the place of the built-in picker.
    const Za4InspectorPopups popups = ins->popups_;
    const bool includeSystem = ins->in_.includeSystemFonts;
    askAndStore<QString>(
        anchor,
        [popups, includeSystem](QWidget* at, TextSlideElement t) {
          return popups.font ? popups.font(at, includeSystem, t.fontFamily) : showZa4FontPicker(at, includeSystem, t.fontFamily);
        },
        [](const TextSlideElement& t, QString family) { return t.copyWith({.fontFamily = family}); });
  }

  void openWeightMenu(QPointer<Za4SlidePill> anchor) {
    const Za4InspectorPopups popups = ins->popups_;
    askAndStore<int>(
        anchor,
        [popups](QWidget* at, TextSlideElement t) -> QCoro::Task<std::optional<int>> {
          // Worked out from the copy handed in, so the menu ticks the weight that was current when
          // it opened.
          const int shown = za4ShownWeight(t.fontWeightValue);
          if (popups.weight) {
            QCoro::Task<std::optional<int>> asking = popups.weight(at, shown);
            co_return co_await std::move(asking);
          }
          std::vector<TivroContextMenuEntry<int>> entries;
          for (int w : za4Weights())
            entries.push_back(TivroContextMenuAction<int>{.value = w, .label = za4WeightName(w), .checked = w == shown});
          // The lower left corner of the pill in screen coordinates, so the menu opens right under
          // it.
          const QPoint below = at->mapToGlobal(at->rect().bottomLeft());
          QCoro::Task<std::optional<int>> asking = showTivroContextMenu<int>(at, below, entries);
          co_return co_await std::move(asking);
        },
        [](const TextSlideElement& t, int weight) { return t.copyWith({.fontWeightValue = weight}); });
  }

  // ---- sections

  void slideSection(QVBoxLayout* column) {
    column->addWidget(header(QStringLiteral("Slide"), QStringLiteral("Nothing selected"), false));
    // Copied into the handlers below, which compare it with the slide shown at the time they run.
    // Text typed for one slide thus cannot end up in another that was selected meanwhile.
    const QString slideId = ins->in_.slide.id;
    auto* name = new Za4CommitField(ins->in_.slide.name);
    name->setPlaceholder(QStringLiteral("Slide name"));
    name->setFieldKey(QStringLiteral("za4-slide-name"));
    QPointer<Za4CommitField> nameRef = name;
    // za4NameCommit() decides whether the typed text is a new name. If it is not and the text is
    // blank, the editor gets the old name back, so no slide is left showing an empty name. The
    // field is held by a QPointer, since this handler may run when it is already gone.
    name->setOnCommit([i = ins, slideId, nameRef](const QString& typed) {
      // Only ever the slide the name was typed for.
      if (i->in_.slide.id != slideId) return;
      const QString given = i->in_.slide.name;
      if (const auto committed = za4NameCommit(typed, given)) {
        if (i->in_.onSlideChanged) i->in_.onSlideChanged(i->in_.slide.copyWith({.name = *committed, .touch = true}));
      } else if (typed.trimmed().isEmpty() && nameRef) {
        nameRef->editor()->setText(given);
      }
    });
    // The inspector keeps a pointer of its own for commitPending() and for taking the handler off
    // in rebuild() and the destructor.
    ins->nameField_ = name;
    watch(name, [i = ins, name] { name->setValue(i->in_.slide.name); });
    auto* notes = new Za4CommitField(ins->in_.slide.notes.value_or(QString()));
    notes->setPlaceholder(QStringLiteral("Shown on the stage screen"));
    notes->setFieldKey(QStringLiteral("za4-slide-notes"));
    // Notes may be cleared, unlike the name, so no text is put back. The comparison keeps a commit
    // without a change from reporting a new slide to the host.
    notes->setOnCommit([i = ins, slideId](const QString& typed) {
      if (i->in_.slide.id != slideId) return;
      const Slide next = za4WithNotes(i->in_.slide, typed);
      if (next.notes != i->in_.slide.notes && i->in_.onSlideChanged) i->in_.onSlideChanged(next);
    });
    ins->notesField_ = notes;
    watch(notes, [i = ins, notes] { notes->setValue(i->in_.slide.notes.value_or(QString())); });
    column->addWidget(section(QStringLiteral("slide"), QStringLiteral("Slide"),
                              {labeled(QStringLiteral("Name"), name), labeled(QStringLiteral("Notes"), notes)}));

    // The reference is read during this build only. The handlers use `background`, which returns a
    // fresh copy from the current inputs, because the slide behind `bg` can be replaced.
    const SlideBackground& bg = ins->in_.slide.background;
    const bool hasImage = za4HasPath(bg.imagePath), hasVideo = za4HasPath(bg.videoPath);
    const auto background = [i = ins] { return i->in_.slide.background; };
    // Changes are laid over the background of the current slide, so two edits in a row add up as
    // long as the host passes the first result back in. Like the name, they are dropped when
    // another slide is shown.
    const auto store = [i = ins, slideId](const SlideBackgroundChanges& changes) {
      if (i->in_.slide.id != slideId) return;
      const Slide next = i->in_.slide.copyWith({.background = i->in_.slide.background.copyWith(changes), .touch = true});
      if (i->in_.onSlideChanged) i->in_.onSlideChanged(next);
    };
    // Which of these rows exist depends on the two media paths, and both are part of
    // structureKey().
    QList<QWidget*> rows;
    // A slide background is always opaque: the well offers no opacity, and the handler sets the
    // top byte as well, so 0x00336699 is stored as 0xFF336699.
    rows << labeled(QStringLiteral("Colour"),
                    well(QStringLiteral("za4-background-colour"), QStringLiteral("Background colour"), false,
                         [background] { return quint32(background().colorValue); },
                         [store](quint32 c) { store({.colorValue = qint64(c | 0xFF000000u)}); }));
    auto* clear = button(QStringLiteral("za4-background-clear"), QStringLiteral("Clear"),
                         hasImage || hasVideo ? ins->in_.onClearBackgroundMedia : std::function<void()>());
    rows << rowOf({button(QStringLiteral("za4-background-image"), QStringLiteral("Image\u2026"),
                          [i = ins] { za4RunDetached(i->in_.onSetBackgroundImage); }, TivroIcons::image),
                   button(QStringLiteral("za4-background-video"), QStringLiteral("Motion\u2026"),
                          [i = ins] { za4RunDetached(i->in_.onSetBackgroundVideo); }, TivroIcons::video),
                   clear});
    if (hasImage || hasVideo) {
      // The video goes before the image when both are set, here as well as in the fit row below,
      // so the name and the fit on show belong to the same file.
      rows << fileName(hasVideo ? *bg.videoPath : *bg.imagePath);
      rows << stacked(fitControl(
          QStringLiteral("za4-background-fit"),
          [background, hasVideo] { return hasVideo ? background().videoFit : background().imageFit; },
          [store, hasVideo](SlideBackgroundImageFit f) {
            store(hasVideo ? SlideBackgroundChanges{.videoFit = f} : SlideBackgroundChanges{.imageFit = f});
          }));
    }
    if (hasVideo) {
      rows << switchRow(QStringLiteral("za4-background-autoplay"), QStringLiteral("Play on its own"),
                        [background] { return background().videoAutoplay; },
                        [store](bool on) { store({.videoAutoplay = on}); });
      rows << switchRow(QStringLiteral("za4-background-loop"), QStringLiteral("Loop"),
                        [background] { return background().videoLoop; }, [store](bool on) { store({.videoLoop = on}); });
      // Sound is no flag of its own but the volume: anything above 0 reads as on, and the switch
      // writes 1.0 or 0.0.
      rows << switchRow(QStringLiteral("za4-background-sound"), QStringLiteral("Sound"),
                        [background] { return background().videoVolume > 0; },
                        [store](bool on) { store({.videoVolume = on ? 1.0 : 0.0}); });
    }
    column->addWidget(section(QStringLiteral("background"), QStringLiteral("Background"), rows));
  }

  void elementSection(QVBoxLayout* column, const SlideElement& e) {
    column->addWidget(header(za4LayerKindLabel(e), QStringLiteral("Inspector"), true));
    editable = !e.base().locked;
    // This and `editable` have to be set before geometry() and the other blocks run. The controls
    // call their getters while they are being made, and element() gives null as long as the id
    // does not match.
    elementId = e.id();
    if (!editable) {
      auto* notice = rowOf({new Za4IconButton(TivroIcons::lock, QString(), Za4ControlSize::mini),
                            hint(QStringLiteral("This layer is locked. Unlock it in Layers to edit."), &Za4Colors::text2)});
      notice->setObjectName(QStringLiteral("za4-inspector-locked"));
      notice->layout()->setContentsMargins(12, 0, 12, 6);
      static_cast<QHBoxLayout*>(notice->layout())->setStretch(1, 1);
      column->addWidget(notice);
    }
    // Holds all sections of the element. The header and the lock notice go straight into `column`,
    // so the veil and the mouse block further down do not reach them.
    auto* blocks = new QWidget;
    blocks->setObjectName(QStringLiteral("za4-inspector-") + e.id());
    auto* inner = new QVBoxLayout(blocks);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(section(QStringLiteral("geometry"), QStringLiteral("Geometry"), geometry()));
    if (const auto* text = e.as<TextSlideElement>()) {
      inner->addWidget(section(QStringLiteral("text"), QStringLiteral("Text"), textBlock(*text)));
      inner->addWidget(section(QStringLiteral("fill"), QStringLiteral("Fill"), fillBlock(*text)));
      // Sits in the section header as the trailing control. Switching it changes hasShadow(),
      // which is in structureKey(), so the rows below it come and go through a rebuild.
      auto* shadowSwitch = toggle(QStringLiteral("za4-shadow-switch"), QStringLiteral("Shadow"),
                                  [this] { return as<TextSlideElement>() && hasShadow(*as<TextSlideElement>()); },
                                  [this](bool on) {
                                    if (const auto* t = as<TextSlideElement>()) replace(withShadow(*t, on));
                                  });
      inner->addWidget(section(QStringLiteral("shadow"), QStringLiteral("Shadow"),
                               hasShadow(*text) ? shadowBlock() : QList<QWidget*>{}, shadowSwitch));
    } else if (const auto* shape = e.as<ShapeSlideElement>()) {
      inner->addWidget(section(QStringLiteral("shape"), QStringLiteral("Shape"), shapeBlock(*shape)));
    } else if (const auto* image = e.as<ImageSlideElement>()) {
      inner->addWidget(section(QStringLiteral("file"), QStringLiteral("Image"),
                               mediaBlock(image->filePath, false) + pictureRows()));
    } else if (const auto* video = e.as<VideoSlideElement>()) {
      inner->addWidget(section(QStringLiteral("file"), QStringLiteral("Video"), mediaBlock(video->filePath, true) + videoRows()));
    }
    if (!editable) {
      // Has to come after all sections are in `blocks`, because a later child would lie above the
      // veil. `blocks` owns it, so the pointer is not kept.
      new InspectorLockVeil(blocks);
      // Takes mouse events away from the blocks and everything in them, including the section
      // headers. Wells and segments depend on this, since they are wired the same whether or not
      // the element is locked.
      blocks->setAttribute(Qt::WA_TransparentForMouseEvents);
      blocks->setFocusPolicy(Qt::NoFocus);
      // A focus policy is not inherited by child widgets, so it is cleared on each one; otherwise
      // the Tab key could still reach a control under the veil.
      for (QWidget* w : blocks->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    }
    column->addWidget(blocks);
  }

  void multiSection(QVBoxLayout* column, const QList<SlideElement>& selected) {
    column->addWidget(header(QStringLiteral("Selection"), QStringLiteral("%1 selected").arg(selected.size()), false));
    // Read from the slide when a button is pressed, not when it is made. structureKey() holds just
    // the ids of the selected elements, so moving one causes no rebuild and stored rectangles
    // would be out of date.
    const auto rects = [i = ins] {
      SlideRectMap map;
      for (const SlideElement& e : i->in_.slide.elements)
        if (i->in_.selectedIds.contains(e.id())) map.push_back({e.id(), e.rect()});
      return map;
    };
    // All moved boxes go out together in one new slide, so the host sees a single change and not
    // one per element.
    const auto apply = [i = ins](const SlideRectMap& map) {
      if (i->in_.onSlideChanged) i->in_.onSlideChanged(withElementRects(i->in_.slide, map));
    };
    auto* aligns = new QWidget;
    auto* alignRow = new QHBoxLayout(aligns);
    alignRow->setContentsMargins(0, 0, 0, 0);
    const std::initializer_list<std::tuple<SlideAlignmentAction, TivroGlyph, const char*>> actions = {
        {SlideAlignmentAction::left, TivroIcons::alignLeft, "Align left"},
        {SlideAlignmentAction::horizontalCenter, TivroIcons::alignCenter, "Align centre"},
        {SlideAlignmentAction::right, TivroIcons::alignRight, "Align right"},
        {SlideAlignmentAction::top, TivroIcons::alignTop, "Align top"},
        {SlideAlignmentAction::verticalCenter, TivroIcons::alignMiddle, "Align middle"},
        {SlideAlignmentAction::bottom, TivroIcons::alignBottom, "Align bottom"}};
    for (const auto& [action, glyph, tip] : actions) {
      auto* b = new Za4IconButton(glyph, QString::fromUtf8(tip), Za4ControlSize::small, aligns);
      b->setObjectName(QStringLiteral("za4-inspector-align-") + alignmentKey(action));
      const SlideAlignmentAction a = action;
      b->setOnTap([rects, apply, a] { apply(alignSelectionToSlideBounds(rects(), a)); });
      alignRow->addWidget(b, 1);
    }
    // With two layers there is nothing between the outer ones to space evenly, so both buttons
    // stay without an action below three. The value may be fixed at build time, because a changed
    // selection changes the key.
    const bool spread = selected.size() >= 3;
    const auto distribute = [rects, apply](SlideDistributionAxis axis) {
      return std::function<void()>([rects, apply, axis] { apply(distributeSelectionRects(rects(), axis)); });
    };
    auto* across = button(QStringLiteral("za4-distribute-h"), QStringLiteral("Distribute across"),
                          spread ? distribute(SlideDistributionAxis::horizontal) : std::function<void()>());
    auto* down = button(QStringLiteral("za4-distribute-v"), QStringLiteral("Distribute down"),
                        spread ? distribute(SlideDistributionAxis::vertical) : std::function<void()>());
    across->setExpand(true);
    down->setExpand(true);
    column->addWidget(section(QStringLiteral("align"), QStringLiteral("Arrange"),
                              {aligns, pair(across, down),
                               hint(QStringLiteral("Select one layer to change its text, fill or file."))}));
  }
};

Za4SlideInspector::Za4SlideInspector(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-slide-inspector"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
}

// The child fields are deleted by QWidget's destructor, after the members of this class are gone.
// A commit at that point would reach for inputs that no longer exist, so the handlers come off
// here.
Za4SlideInspector::~Za4SlideInspector() {
  // The fields report nothing while the inspector goes.
  if (nameField_) nameField_->setOnCommit({});
  if (notesField_) notesField_->setOnCommit({});
}

QSize Za4SlideInspector::sizeHint() const { return layout()->sizeHint(); }

// Searches by id on each call, since a pointer kept from an earlier slide would dangle after
// setInputs(). Null means that no single element is inspected or that its id is no longer in the
// slide.
const SlideElement* Za4SlideInspector::inspected() const {
  if (inspectedId_.isEmpty()) return nullptr;
  for (const SlideElement& e : in_.slide.elements)
    if (e.id() == inspectedId_) return &e;
  return nullptr;
}

// The inputs are stored first because structureKey() reads them. With an unchanged key
// `inspectedId_` needs no update, as the element's id is part of the key. `built_` makes the first
// call build whatever the key is.
void Za4SlideInspector::setInputs(Za4SlideInspectorInputs inputs) {
  in_ = std::move(inputs);
  const QString key = structureKey();
  if (built_ && key == builtKey_) {
    refresh();
    return;
  }
  rebuild();
}

// What decides which controls exist; a change of anything else only updates their values.
QString Za4SlideInspector::structureKey() const {
  const Za4InspectorChoice choice = za4InspectorChoice(in_.slide, in_.selectedIds, in_.primaryId);
  QStringList parts;
  QStringList collapsed(state_.collapsed.begin(), state_.collapsed.end());
  // Sorted so that the same set of collapsed sections always gives the same text, whatever order
  // it is stored in.
  collapsed.sort();
  parts << collapsed.join(u',');
  switch (choice.section) {
    case Za4InspectorSection::slide: {
      const SlideBackground& bg = in_.slide.background;
      parts << QStringLiteral("slide") << in_.slide.id << QString::number(za4HasPath(bg.imagePath))
            << QString::number(za4HasPath(bg.videoPath)) << bg.imagePath.value_or(QString())
            << bg.videoPath.value_or(QString());
      break;
    }
    case Za4InspectorSection::element: {
      const SlideElement& e = *choice.element;
      parts << QStringLiteral("element") << e.id() << slideElementTypeName(e.type())
            << QString::number(e.base().locked);
      if (const auto* s = e.as<ShapeSlideElement>()) parts << QString::number(static_cast<int>(s->kind));
      if (const auto* i = e.as<ImageSlideElement>()) parts << i->filePath;
      if (const auto* v = e.as<VideoSlideElement>()) parts << v->filePath;
      // Overflow is measured on each call for a text box, since the warning row depends on it. An
      // edit that does not cross that limit leaves the key as it was, and the fields stay in place
      // while the user works in them.
      if (const auto* t = e.as<TextSlideElement>()) {
        parts << QString::number(hasShadow(*t)) << QString::number(static_cast<int>(za4FillOf(*t)))
              << t->backgroundMediaPath << QString::number(textElementOverflowsInDesignSpace(*t, in_.slide));
      }
      break;
    }
    case Za4InspectorSection::multi: {
      parts << QStringLiteral("multi");
      for (const SlideElement& e : choice.selected) parts << e.id();
      break;
    }
  }
  return parts.join(u'|');
}

void Za4SlideInspector::refresh() {
  // Runs over a copy, so the loop stays valid if an updater should lead to a rebuild(), which
  // clears `updaters_`.
  const auto updaters = updaters_;
  for (const auto& u : updaters) u();
}

void Za4SlideInspector::rebuild() {
  built_ = true;
  // Stored before the content is made, so a later setInputs() compares against what this build is
  // based on. toggle() gets here without setInputs(), which is why the key is computed anew.
  builtKey_ = structureKey();
  // The old updaters hold pointers to the old builder, which goes away with the old content, so
  // they have to be dropped before anything can call refresh() again.
  updaters_.clear();
  if (nameField_) nameField_->setOnCommit({});  // a field of another slide commits nothing now
  // Done before the content is hidden below, because hiding a widget can take the focus from a
  // field that is being edited.
  if (notesField_) notesField_->setOnCommit({});
  nameField_.clear();
  notesField_.clear();
  if (content_) {
    // Out of the tree at once, so keys find only the new controls; deleted once its handlers return.
    content_->hide();
    content_->setParent(nullptr);
    // A rebuild often starts inside a handler of this very content, such as a tap on a section
    // header. Deleting at once would destroy the widget whose code is still running.
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  const Za4InspectorChoice choice = za4InspectorChoice(in_.slide, in_.selectedIds, in_.primaryId);
  // Set before the builder runs, because its getters find the element through inspected().
  inspectedId_ = choice.element ? choice.element->id() : QString();
  // The controls' handlers call back into the builder; it lives as long as they do (however they go).
  auto* build = new Za4InspectorBuilder{this};
  // QWidget's destructor deletes the child widgets before QObject emits destroyed(), so the
  // builder is still there while the controls go and is freed right after them.
  connect(content_, &QObject::destroyed, [build] { delete build; });
  switch (choice.section) {
    case Za4InspectorSection::slide: build->slideSection(column); break;
    case Za4InspectorSection::element: build->elementSection(column, *choice.element); break;
    case Za4InspectorSection::multi: build->multiSection(column, choice.selected); break;
  }
  column->addStretch(1);
  layout()->addWidget(content_);
  // Gives the controls that were made blank their first values, among them the pills, the Reset
  // crop button and the alignment buttons, before the content is shown.
  refresh();
  // A child added to a parent that is already visible starts hidden, so it has to be shown
  // explicitly.
  content_->show();
  updateGeometry();
}

void Za4SlideInspector::toggle(const QString& sectionId) {
  // The collapsed state lives in the inspector and not in the builder, so it survives the rebuild
  // and also applies when another element has a section with the same id.
  state_.toggle(sectionId);
  rebuild();
}

// The way out for all element edits. It leaves `in_.slide` alone and reports a copy in which the
// element with this id is replaced; without a host callback the edit has no effect.
void Za4SlideInspector::replaceElement(const SlideElement& element) {
  if (!in_.onSlideChanged) return;
  in_.onSlideChanged(in_.slide.updateElement(element.id(), [&](const SlideElement&) { return element; }));
}

// Call it before handing in another slide: rebuild() takes the handlers off the fields, and text
// not committed by then is lost. The notes pointer is checked after the name was committed,
// because that commit may bring new inputs and clear it.
void Za4SlideInspector::commitPending() {
  if (nameField_) nameField_->commit();
  if (notesField_) notesField_->commit();
}

// Opens the menu under `anchor` and passes the choice on to the host. The inspector itself changes
// nothing; it shows the result when new inputs arrive.
QCoro::Task<> Za4SlideInspector::openLayerMenu(QPointer<QWidget> anchor) {
  QPointer<Za4SlideInspector> self = this;
  if (!anchor) co_return;
  std::optional<QString> chosen;
  // A menu function set in `popups_` replaces the built-in one and must answer with the same
  // words: duplicate, forward, backward or delete. Any other answer is ignored below.
  if (popups_.layerMenu) {
    QCoro::Task<std::optional<QString>> asking = popups_.layerMenu(anchor);
    chosen = co_await std::move(asking);
  } else {
    const std::vector<TivroContextMenuEntry<QString>> entries = {
        TivroContextMenuAction<QString>{.value = QStringLiteral("duplicate"), .label = QStringLiteral("Duplicate")},
        TivroContextMenuAction<QString>{.value = QStringLiteral("forward"), .label = QStringLiteral("Bring forward")},
        TivroContextMenuAction<QString>{.value = QStringLiteral("backward"), .label = QStringLiteral("Send backward")},
        TivroContextMenuDivider{},
        TivroContextMenuAction<QString>{.value = QStringLiteral("delete"), .label = QStringLiteral("Delete"),
                                        .tone = TivroContextMenuActionTone::danger}};
    const QPoint at = anchor->mapToGlobal(anchor->rect().bottomLeft());
    QCoro::Task<std::optional<QString>> asking = showZa4Menu<QString>(anchor, at, entries);
    chosen = co_await std::move(asking);
  }
  // The menu may have been dismissed, or the inspector deleted while it was open; members must not
  // be touched before this check.
  if (!self || !chosen) co_return;
  // The callbacks are called from a copy. One of them may make the host call setInputs(), which
  // overwrites `in_`, or even delete the inspector, and the function being run has to outlive
  // that.
  const Za4SlideInspectorInputs in = in_;
  if (*chosen == QLatin1String("duplicate") && in.onDuplicateElement) in.onDuplicateElement();
  if (*chosen == QLatin1String("forward") && in.onMoveOrder) in.onMoveOrder(+1);
  if (*chosen == QLatin1String("backward") && in.onMoveOrder) in.onMoveOrder(-1);
  if (*chosen == QLatin1String("delete") && in.onDeleteElement) in.onDeleteElement();
}

}  // namespace tivro

#include "moc_za4_slide_properties.cpp"
