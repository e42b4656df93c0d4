#include "ui/za4/motion/za4_reveal.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <cmath>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {
constexpr char kInertKey[] = "_za4_inert";
// Per widget: how many inert subtrees hold it, and its own focus policy and pointer
// transparency from before the first of them (layers drawn over controls are transparent of
// their own and must stay so).
constexpr char kInertDepthKey[] = "_za4_inert_depth";
constexpr char kSavedFocusKey[] = "_za4_saved_focus";
constexpr char kSavedTransparentKey[] = "_za4_saved_transparent";

// Wrapped text inside is as tall as the width it gets.
int heightOf(const QWidget* child, int width) {
  const int forWidth = width > 0 && child->hasHeightForWidth() ? child->heightForWidth(width) : -1;
  return forWidth >= 0 ? forWidth : child->sizeHint().height();
}

// Setting a focus policy also sets it on the widget's focus proxy: a field box holding its
// editor would overwrite the editor's own saved policy with its own (none), and the field would
// never take a click again. A proxied widget takes focus through its proxy, which is held itself.
void holdFocusPolicy(QWidget* w) {
  if (w->focusProxy()) return;
  w->setProperty(kSavedFocusKey, static_cast<int>(w->focusPolicy()));
  w->setFocusPolicy(Qt::NoFocus);
}

void releaseFocusPolicy(QWidget* w) {
  const QVariant saved = w->property(kSavedFocusKey);
  if (saved.isValid()) w->setFocusPolicy(static_cast<Qt::FocusPolicy>(saved.toInt()));
}

void holdInert(QWidget* w) {
  const int depth = w->property(kInertDepthKey).toInt();
  if (depth == 0) {
    holdFocusPolicy(w);
    w->setProperty(kSavedTransparentKey, w->testAttribute(Qt::WA_TransparentForMouseEvents));
    w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
  w->setProperty(kInertDepthKey, depth + 1);
}

void releaseInert(QWidget* w) {
  // A widget made while the subtree was inert was never held.
  const int depth = w->property(kInertDepthKey).toInt();
  if (depth <= 0) return;
  if (depth > 1) {
    w->setProperty(kInertDepthKey, depth - 1);
    return;
  }
  releaseFocusPolicy(w);
  w->setAttribute(Qt::WA_TransparentForMouseEvents, w->property(kSavedTransparentKey).toBool());
  for (const char* key : {kInertDepthKey, kSavedFocusKey, kSavedTransparentKey}) w->setProperty(key, QVariant());
}
}  // namespace

void za4SetInert(QWidget* subtree, bool inert) {
  if (!subtree || za4IsInert(subtree) == inert) return;
  subtree->setProperty(kInertKey, inert);
  QList<QWidget*> all = subtree->findChildren<QWidget*>();
  all.prepend(subtree);
  for (QWidget* w : all) inert ? holdInert(w) : releaseInert(w);
  if (inert) {
    QWidget* focus = subtree->focusWidget();
    if (focus && focus->hasFocus()) focus->clearFocus();
  }
}

bool za4IsInert(const QWidget* subtree) { return subtree && subtree->property(kInertKey).toBool(); }

// Expand

Za4Expand::Za4Expand(QWidget* child, bool expanded, bool startCollapsed, QWidget* parent)
    : QWidget(parent),
      child_(child),
      opacity_(new QGraphicsOpacityEffect(this)),
      expanded_(expanded),
      spring_(this, Za4ReduceMotion::spring(), [this] { apply(); },
              startCollapsed ? std::optional<double>(0.0) : std::nullopt) {
  child_->setParent(this);
  child_->setGraphicsEffect(opacity_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  spring_.animateTo(expanded ? 1 : 0);
  za4SetInert(child_, !expanded_);
  apply();
}

void Za4Expand::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  // Inert from the moment the target changes, not when the motion ends.
  za4SetInert(child_, !expanded_);
  spring_.animateTo(expanded ? 1 : 0);
}

void Za4Expand::resumeFrom(double value) {
  spring_.jumpTo(std::clamp(value, 0.0, 1.0));
  spring_.animateTo(expanded_ ? 1 : 0);
  apply();
}

int Za4Expand::naturalHeight(int width) const { return heightOf(child_, width); }

bool Za4Expand::hasHeightForWidth() const { return child_->hasHeightForWidth(); }

int Za4Expand::heightForWidth(int width) const {
  return static_cast<int>(std::lround(naturalHeight(width) * value()));
}

QSize Za4Expand::sizeHint() const {
  const QSize natural = child_->sizeHint();
  return {natural.width(), static_cast<int>(std::lround(naturalHeight(width()) * value()))};
}

QSize Za4Expand::minimumSizeHint() const { return {child_->minimumSizeHint().width(), sizeHint().height()}; }

void Za4Expand::apply() {
  opacity_->setOpacity(value());
  // At rest fully open the effect would still paint the content through an offscreen pass.
  opacity_->setEnabled(value() < 1);
  child_->setVisible(value() > 0);
  updateGeometry();
}

void Za4Expand::resizeEvent(QResizeEvent* e) {
  // Anchored at the top at its natural height; the rest is clipped by this widget.
  child_->setGeometry(0, 0, e->size().width(), naturalHeight(e->size().width()));
  QWidget::resizeEvent(e);
}

// Rail

Za4RailReveal::Za4RailReveal(QWidget* child, double width, bool open, Qt::Alignment alignment,
                             QWidget* parent)
    : QWidget(parent),
      child_(child),
      width_(width),
      open_(open),
      alignment_(alignment),
      spring_(this, Za4Motions::railSpring(), [this] { apply(); }) {
  child_->setParent(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  spring_.animateTo(open ? 1 : 0);
  za4SetInert(child_, !open_);
  apply();
}

void Za4RailReveal::setOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  za4SetInert(child_, !open_);
  spring_.animateTo(open ? 1 : 0);
  apply();
}

void Za4RailReveal::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  apply();
}

double Za4RailReveal::visibleWidth() const {
  const double w = width_ * std::clamp(spring_.value(), 0.0, 1.0);
  return (!open_ && w < 0.5) ? 0 : w;
}

bool Za4RailReveal::isOffstage() const {
  return !open_ && width_ * std::clamp(spring_.value(), 0.0, 1.0) < 0.5;
}

QSize Za4RailReveal::sizeHint() const {
  return {static_cast<int>(std::lround(visibleWidth())), child_->sizeHint().height()};
}

void Za4RailReveal::apply() {
  child_->setVisible(!isOffstage());
  updateGeometry();
  resizeEvent(nullptr);
}

void Za4RailReveal::resizeEvent(QResizeEvent* e) {
  // Content always at full width, pinned by the alignment and clipped to what is visible.
  const int full = static_cast<int>(std::lround(width_));
  const int x = (alignment_ & Qt::AlignRight) ? width() - full : 0;
  child_->setGeometry(x, 0, full, height());
  if (e) QWidget::resizeEvent(e);
}

// Switcher

struct Za4Switcher::Entry {
  QPointer<QWidget> widget;
  QGraphicsOpacityEffect* effect = nullptr;
  std::unique_ptr<Za4AnimatedValue> t;
  bool leaving = false;
  bool moves = true;
};

Za4Switcher::Za4Switcher(QWidget* parent) : QWidget(parent) {}
Za4Switcher::~Za4Switcher() = default;

QWidget* Za4Switcher::current() const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (!(*it)->leaving) return (*it)->widget;
  }
  return nullptr;
}

void Za4Switcher::setChild(QWidget* child) {
  const bool reduce = Za4ReduceMotion::of(this);
  for (auto& e : entries_) {
    if (e->leaving) continue;
    e->leaving = true;
    e->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    e->t->setMotion(Za4Motion::curveMotion(120, Za4Motions::easeOut()));
    e->moves = !reduce;
    e->t->animateTo(0);
  }
  if (child) {
    auto e = std::make_unique<Entry>();
    e->widget = child;
    child->setParent(this);
    e->effect = new QGraphicsOpacityEffect(child);
    child->setGraphicsEffect(e->effect);
    e->moves = !reduce;
    Entry* raw = e.get();
    e->t = std::make_unique<Za4AnimatedValue>(
        this, Za4Motion::curveMotion(reduce ? 120 : 200, Za4Motions::standardEasing()),
        [this, raw] { onTick(raw); }, 0.0);
    entries_.push_back(std::move(e));
    child->show();
    child->raise();
    raw->t->animateTo(1);
    onTick(raw);
  }
  updateGeometry();
}

void Za4Switcher::onTick(Entry* e) {
  if (e->leaving && e->t->value() <= 0 && !e->t->isAnimating()) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [e](const auto& p) { return p.get() == e; });
    if (it != entries_.end()) {
      if ((*it)->widget) (*it)->widget->deleteLater();
      entries_.erase(it);  // `e` is gone from here on
    }
    updateGeometry();
    return;
  }
  place(*e);
}

void Za4Switcher::place(Entry& e) {
  if (!e.widget) return;
  const double t = e.t->value();
  e.effect->setOpacity(t);
  const double rise = e.moves ? (1 - t) * Za4Theme::find(this).value_or(Za4Theme{}).px(6) : 0;
  // The content takes the switcher's width; wider hints would be cut off at the right.
  const int w = width() > 0 ? width() : e.widget->sizeHint().width();
  // The new content rises into place; the old one sinks as it goes.
  e.widget->setGeometry(0, static_cast<int>(std::lround(rise)), w, heightOf(e.widget, w));
}

bool Za4Switcher::hasHeightForWidth() const {
  const QWidget* c = current();
  return c && c->hasHeightForWidth();
}

int Za4Switcher::heightForWidth(int width) const {
  const QWidget* c = current();
  return c ? heightOf(c, width) : 0;
}

QSize Za4Switcher::sizeHint() const {
  QSize s;
  for (const auto& e : entries_) {
    if (e->widget) s = s.expandedTo(e->widget->sizeHint());
  }
  return s;
}

bool Za4Switcher::event(QEvent* e) {
  // Without a layout of its own, the switcher hears here that a child's size changed (an error
  // line appearing): its own size changes with it.
  if (e->type() == QEvent::LayoutRequest) {
    for (auto& entry : entries_) place(*entry);
    updateGeometry();
  }
  return QWidget::event(e);
}

void Za4Switcher::resizeEvent(QResizeEvent* e) {
  for (auto& entry : entries_) place(*entry);
  QWidget::resizeEvent(e);
}

}  // namespace tivro

#include "moc_za4_reveal.cpp"
