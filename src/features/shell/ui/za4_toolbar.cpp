/*
 * Lays out the main window's toolbar and maps the app's state onto its buttons, hints and status
 * dots. Taps mostly run named UI commands; the message and timer buttons open popovers instead.
 * State comes back through the listeners set up in the constructor, nearly all of which call
 * rebuild(), while the live key guard drives the End show button directly. rebuild() also runs on
 * each resize, because the End show hints depend on the bar's width. Mouse events handed to
 * toDragArea() go on to a window drag area that lies beneath the controls.
 */
#include "features/shell/ui/za4_toolbar.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "features/account/state/account_controller.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "features/shell/tivro_window_controls.h"
#include "features/outputs_panel/models/panel_captions.h"
#include "features/commands/shortcuts_providers.h"
#include "features/commands/ui_command.h"
#include "features/shell/ui/toolbar_search.h"
#include "features/shell/ui/za4_message_popover.h"
#include "features/shell/ui/za4_timer_popover.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/shell_state/top_bar/top_bar_context.h"
#include "platform/log/logged_task.h"
#include "shared/services/focus/live_key_guard.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_window_chrome.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace tivro {
namespace {

// Cuts at a grapheme boundary, so a letter with a combining accent or a multi-part emoji is kept
// whole. Empty text has no next boundary, and the result is empty.
QString firstCharacter(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = finder.toNextBoundary();
  return end > 0 ? text.left(end).toUpper() : QString();
}

Za4ToolbarGroup* toolbarGroup(const QList<QWidget*>& children, QWidget* parent) {
  auto* group = new Za4ToolbarGroup(parent);
  for (QWidget* child : children) group->addWidget(child);
  return group;
}

// For buttons whose tap runs one fixed command. The id is copied into the handler, but the
// container is held by address and must outlive the button.
Za4IconButton* commandButton(ProviderContainer& container, TivroGlyph icon, const QString& label, const QString& command,
                             QWidget* parent) {
  auto* button = new Za4IconButton(icon, label, Za4ControlSize::large, parent);
  ProviderContainer* c = &container;
  button->setOnTap([c, command] { executeUiCommand(*c, command); });
  return button;
}

// Either one is enough: content can be live without a slide id, and the reverse.
bool isLive(const PresentationRuntimeState& s) { return s.liveContent.has_value() || s.liveSlideId.has_value(); }

// A coroutine, so its arguments are taken by value: they must live on in its frame after the
// caller has returned. The callers do not wait for the returned task.
QCoro::Task<> openToolPopover(QPointer<QWidget> anchor, std::function<QWidget*()> builder, QString label, QRect bounds) {
  // A popover needs a place on screen, so nothing opens when the anchor is gone or not visible.
  if (!anchor || !anchor->isVisible()) co_return;
  const QRect at = za4GlobalRect(anchor);
  QWidget* context = anchor;
  co_await showZa4Popover<bool>(at, std::move(builder), context, label, Za4PopoverOptions{.bounds = bounds});
}

}  // namespace

// Takes the first two words of the name, not the first and last: "north hall team" gives "NH", and
// a single word gives one letter. With a blank name the email's first character is used, and with
// both blank the result is empty.
QString accountInitials(const QString& displayName, const QString& email) {
  const QStringList parts = displayName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (!parts.isEmpty()) {
    QString initials;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) initials += firstCharacter(parts[i]);
    return initials;
  }
  return firstCharacter(email.trimmed());
}

// The pair is the armed text first, then the resting hint. The width is the bar's inner width: 760
// and up gets the full texts naming the key, 680 to just under 760 the short ones, and anything
// narrower none.
std::optional<std::pair<QString, QString>> endShowHints(const std::optional<QString>& keyLabel, double width) {
  if (width >= 760) return std::pair{pressAgainHint(keyLabel), endShowHint(keyLabel)};
  if (width >= 680) return std::pair{QStringLiteral("Press again"), QStringLiteral("Hold 1 s")};
  return std::nullopt;
}

// Account button

ToolbarAccountButton::ToolbarAccountButton(QWidget* parent) : Za4Pressable(parent) {
  setObjectName(QStringLiteral("za4-toolbar-account"));
  // Starts as signed out, so the tooltip and accessible name are set before any session arrives.
  setSession(std::nullopt);
}

void ToolbarAccountButton::setSession(const std::optional<AccountSession>& session) {
  signedIn_ = session.has_value();
  if (!session) {
    initials_.clear();
    setToolTip(QStringLiteral("Account: not signed in"));
  } else {
    // The email stands in for a blank display name. A session with neither still counts as signed
    // in: it gets the plain "Account" tooltip and no initials.
    const QString name = !session->displayName.trimmed().isEmpty() ? session->displayName.trimmed() : session->email.trimmed();
    initials_ = accountInitials(session->displayName, session->email);
    setToolTip(name.isEmpty() ? QStringLiteral("Account") : QStringLiteral("Account: ") + name);
  }
  setAccessibleName(toolTip());
  update();
}

void ToolbarAccountButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = t.color(signedIn_ ? &Za4Colors::accent : &Za4Colors::fill);
  // The accent is thinned to a tint, so the initials in the normal text colour stay readable on
  // it.
  if (signedIn_) fill.setAlphaF(0.2);
  if (pressState().hovered) fill = fill.lighter(120);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawEllipse(circle);
  if (!initials_.isEmpty()) {
    p.setPen(t.color(&Za4Colors::text));
    p.setFont(t.font(Za4TextStyle{12, 600, 16}));
    p.drawText(circle, Qt::AlignCenter, initials_);
  } else {
    // Without initials an icon is drawn: when signed out, or for a session with neither name nor
    // email.
    const double icon = t.px(16);
    za4PaintGlyph(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), TivroIcons::info,
                  t.color(signedIn_ ? &Za4Colors::text : &Za4Colors::text2));
  }
}

// Tool button

ToolbarToolButton::ToolbarToolButton(const QString& id, TivroGlyph icon, const QString& label, QWidget* parent)
    : QWidget(parent), button_(new Za4IconButton(icon, label, Za4ControlSize::large, this)) {
  // The id goes on this wrapper; the inner button, which takes the taps, keeps its own name.
  setObjectName(id);
}

void ToolbarToolButton::setDotColor(std::optional<QColor> color) {
  // Each toolbar rebuild sets the colour again, so an unchanged one must not cause a repaint.
  if (dot_ == color) return;
  dot_ = color;
  update();
}

void ToolbarToolButton::setOnTap(std::function<void()> onTap) { button_->setOnTap(std::move(onTap)); }

QSize ToolbarToolButton::sizeHint() const { return button_->sizeHint(); }

void ToolbarToolButton::resizeEvent(QResizeEvent*) {
  // There is no layout here; the inner button is stretched over the whole widget by hand.
  button_->setGeometry(rect());
  button_->lower();
}

void ToolbarToolButton::paintEvent(QPaintEvent*) {
  if (!dot_) return;
  // Drawn over the button, which stays beneath and takes the pointer.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(*dot_);
  p.drawEllipse(QRectF(width() - 4 - 6, 4, 6, 6));
}

// Toolbar

Za4Toolbar::Za4Toolbar(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      drag_(new Za4WindowDragArea(this)),
      tabs_(new Za4PageTabs({{int(ActivityId::tivro), QStringLiteral("Show")},
                             {int(ActivityId::scripture), QStringLiteral("Scripture")},
                             {int(ActivityId::media), QStringLiteral("Media")},
                             {int(ActivityId::settings), QStringLiteral("Setup")}},
                            QVariant(), this)),
      search_(new ToolbarSearch(this)),
      message_(new ToolbarToolButton(QStringLiteral("za4-toolbar-message"), TivroIcons::message, QStringLiteral("Message"), this)),
      timer_(new ToolbarToolButton(QStringLiteral("za4-toolbar-timer"), TivroIcons::recent, QStringLiteral("Timer"), this)),
      goLive_(new Za4Button(QStringLiteral("Go Live"), Za4ButtonKind::prominent, Za4ControlSize::large, this)),
      endShow_(new Za4HoldButton(QStringLiteral("End show"), this)),
      account_(new ToolbarAccountButton(this)),
      controls_(new TivroWindowControls(container, this)) {
  setObjectName(QStringLiteral("tivro-toolbar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The handlers below capture this pointer instead of the toolbar where they only run commands.
  // The container must therefore outlive the toolbar.
  ProviderContainer* c = &container;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 0, 8, 0);
  row->setSpacing(0);
  row->addWidget(toolbarGroup({commandButton(container, TivroIcons::layout, QStringLiteral("Toggle sidebar"),
                                             QStringLiteral("layout.toggleSideBar"), this)},
                              this));
  row->addSpacing(8);
  search_->setOnOpen([c] { executeUiCommand(*c, QStringLiteral("quickOpen.show")); });
  // The only item with a stretch factor, so the tabs and search take the width that the button
  // groups leave.
  row->addWidget(new ToolbarTabsAndSearch(tabs_, search_, this), 1);

  // Created without a tap handler; rebuild() gives it one only while an item can be created.
  create_ = new Za4IconButton(TivroIcons::plus, QStringLiteral("New presentation"), Za4ControlSize::large, this);
  create_->setObjectName(QStringLiteral("za4-toolbar-new-presentation"));
  // The popover handlers call back into the toolbar, so they go through a guarded pointer that
  // turns null once the toolbar is destroyed.
  QPointer<Za4Toolbar> self = this;
  message_->setOnTap([self] {
    if (self) self->openMessagePopover();
  });
  timer_->setOnTap([self] {
    if (self) self->openTimerPopover();
  });
  row->addWidget(toolbarGroup({create_, message_, timer_}, this));
  row->addSpacing(8);

  goLive_->setObjectName(QStringLiteral("za4-toolbar-go-live"));
  goLive_->setIcon(TivroIcons::play);
  endShow_->setObjectName(QStringLiteral("za4-toolbar-end-show"));
  endShow_->setDestructive(true);
  endShow_->setAllowPressTwice(true);
  endShow_->setProgressBar(true);
  endShow_->setSize(Za4ControlSize::large);
  endShow_->setIcon(TivroIcons::stop);
  // Runs once the button confirms, which takes a hold or a second press, not a single tap.
  endShow_->setOnConfirm([c] { executeUiCommand(*c, QStringLiteral("presentation.clearAll")); });
  row->addWidget(goLive_);
  // End show sits in a group of its own, so rebuild() can hide the button and its group as one.
  row->addWidget(toolbarGroup({endShow_}, this));
  row->addSpacing(8);

  account_->setOnTap([c] { executeUiCommand(*c, QStringLiteral("activity.switchAccount")); });
  row->addWidget(toolbarGroup({commandButton(container, TivroIcons::layout, QStringLiteral("Settings"),
                                             QStringLiteral("activity.switchSettings"), this),
                               account_},
                              this));
  row->addSpacing(8);
  row->addWidget(controls_);
  // A tab only asks for the switch. The marked tab is set in rebuild() from the current activity,
  // so it also follows switches made elsewhere.
  tabs_->setOnChanged([c](const QVariant& value) {
    switch (ActivityId(value.toInt())) {
      case ActivityId::scripture: return executeUiCommand(*c, QStringLiteral("activity.switchScripture"));
      case ActivityId::media: return executeUiCommand(*c, QStringLiteral("activity.switchMedia"));
      case ActivityId::settings: return executeUiCommand(*c, QStringLiteral("activity.switchSettings"));
      default: return executeUiCommand(*c, QStringLiteral("activity.switchTivro"));
    }
  });

  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(tivroTopBarContextProvider, changed));
  // Reduced to live or not live, so moving from one live slide to the next does not rebuild the
  // toolbar.
  watches_.push_back(container.listen(presentationRuntimeProvider.select(&isLive), changed));
  watches_.push_back(container.listen(accountControllerProvider, changed));
  watches_.push_back(container.listen(shortcutsServiceProvider, changed));
  watches_.push_back(container.listen(shownLayersProvider, changed));
  watches_.push_back(container.listen(tivroCanCreateItemProvider, changed));
  // End show holds and arms with the Clear all key.
  watches_.push_back(container.listen(
      liveKeyGuardProvider,
      [this](const LiveKeyGuardState& guard) {
        endShow_->setExternalHold(guard.holding(QStringLiteral("presentation.clearAll")));
        endShow_->setExternalArmed(guard.armed(QStringLiteral("presentation.clearAll")));
      },
      {.fireImmediately = true}));
  // Picks out the two flags that the dots need. Listening to the whole runtime would rebuild the
  // toolbar on every tick of its clock and countdown.
  watches_.push_back(container.listen(productionRuntimeProvider.select([](const ProductionRuntimeState& s) {
    return std::pair{s.message.visible, s.timer.isRunning};
  }),
                                      changed));
  rebuild();
}

Za4Toolbar::~Za4Toolbar() = default;

// With the fixed vertical size policy, the 52 is the bar's actual height in a layout, while the
// width may grow.
QSize Za4Toolbar::sizeHint() const { return {800, 52}; }

void Za4Toolbar::rebuild() {
  const Za4Theme t = themeForLayout();
  const TivroTopBarContextData context = container_.read(tivroTopBarContextProvider);
  const ActivityId a = context.activity;
  const bool tabbed = a == ActivityId::tivro || a == ActivityId::scripture || a == ActivityId::media || a == ActivityId::settings;
  // An activity without a tab, such as the account page, passes an empty value so that no tab is
  // marked.
  tabs_->setSelected(tabbed ? QVariant(int(a)) : QVariant());

  const bool live = isLive(container_.read(presentationRuntimeProvider));
  // Go Live and End show swap places: exactly one of them is meant to show.
  goLive_->setVisible(!live);
  // Hides the group around the button, not just the button. This relies on the group having become
  // its parent when it was added; with the toolbar still as parent, the whole bar would be hidden.
  endShow_->parentWidget()->setVisible(live);
  ProviderContainer* c = &container_;
  // Kit buttons are enabled exactly while they have a tap handler.
  std::function<void()> create;
  if (container_.read(tivroCanCreateItemProvider))
    create = [c] { runLogged(createNewItem(*c), QStringLiteral("toolbar.newPresentationFailed")); };
  create_->setOnTap(std::move(create));
  goLive_->setOnTap(context.canGoLive ? std::function<void()>([c] { executeUiCommand(*c, QStringLiteral("presentation.goLive")); })
                                      : std::function<void()>());
  const std::shared_ptr<const ShortcutsService> keys = container_.read(shortcutsServiceProvider);
  // The shortcuts service may be null, in which case every command is treated as having no key.
  const auto keyLabel = [&keys](const char* command) {
    return keys ? keys->primaryLabelForCommand(QString::fromLatin1(command)) : std::nullopt;
  };
  const std::optional<QString> goLiveKey = keyLabel("presentation.goLive");
  goLive_->setShortcut(goLiveKey.value_or(QString()));
  // The key is added to the tooltip only when there is one, so no empty brackets appear.
  goLive_->setToolTip(goLiveKey ? QStringLiteral("Go Live (") + *goLiveKey + u')' : QStringLiteral("Go Live"));
  search_->setShortcutLabel(keyLabel("quickOpen.show"));
  // The inner width: the bar less its 20 px and 8 px insets.
  const std::optional<std::pair<QString, QString>> hints = endShowHints(keyLabel("presentation.clearAll"), width() - 28);
  // The second of the pair is the resting hint and the first the text for the armed button. In bar
  // widths, the full texts need 788 px (788 - 28 = 760) and the short ones 708 px.
  endShow_->setHint(hints ? std::optional<QString>(hints->second) : std::nullopt);
  endShow_->setArmedDetail(hints ? std::optional<QString>(hints->first) : std::nullopt);

  account_->setSession(container_.read(accountControllerProvider).session);

  const AudienceLayerState layers = container_.read(shownLayersProvider);
  const ProductionRuntimeState production = container_.read(productionRuntimeProvider);
  // The order matters: a message visible in the shown layers wins and gets the live colour. One
  // that is only switched on in the production runtime gets the accent, and otherwise the dot is
  // cleared.
  if (layers.message && layers.messageVisible) {
    message_->setDotColor(t.color(&Za4Colors::live));
  } else if (production.message.visible) {
    message_->setDotColor(t.color(&Za4Colors::accent));
  } else {
    message_->setDotColor(std::nullopt);
  }
  timer_->setDotColor(production.timer.isRunning ? std::optional<QColor>(t.color(&Za4Colors::accent)) : std::nullopt);
}

// The area popovers may use, in screen coordinates: the window less the right bar, when that is
// shown. The stored bar width is limited to 280 to 520, so a stored 600 in a 1200 px window leaves
// 680. In a very narrow window the width stops at 0 rather than going negative.
QRect Za4Toolbar::popoverBounds() const {
  const QWidget* top = window();
  const AppLayoutState layout = container_.read(appLayoutProvider);
  const int rightBar = layout.isRightBarVisible ? qRound(std::clamp(layout.rightBarWidth, 280.0, 520.0)) : 0;
  const QPoint origin = top->mapToGlobal(QPoint(0, 0));
  return QRect(origin, QSize(std::max(0, top->width() - rightBar), top->height()));
}

// The popover is made only when the builder is called. Its close action looks up the route at the
// moment of closing, since the content is not inside one while being built, and does nothing if
// the content or its route is gone.
void Za4Toolbar::openMessagePopover() {
  ProviderContainer* c = &container_;
  QPointer<QWidget> anchor = message_;
  openToolPopover(
      anchor,
      [c, anchor]() -> QWidget* {
        auto* popover = new Za4MessagePopover(*c, {});
        QPointer<QWidget> content = popover;
        popover->setClose([content] {
          if (Za4Route* route = content ? Za4Route::of(content) : nullptr) route->pop();
        });
        return popover;
      },
      QStringLiteral("Message"), popoverBounds());
}

void Za4Toolbar::openTimerPopover() {
  ProviderContainer* c = &container_;
  // The timer popover gets no close action, unlike the message one.
  openToolPopover(QPointer<QWidget>(timer_), [c]() -> QWidget* { return new Za4TimerPopover(*c); }, QStringLiteral("Timer"),
                  popoverBounds());
}

void Za4Toolbar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::canvas));
  // The bottom pixel row is a separator only with solid chrome; otherwise it takes the canvas
  // colour and cannot be seen.
  p.fillRect(QRect(0, height() - 1, width(), 1), t.color(t.solidChrome ? &Za4Colors::sep : &Za4Colors::canvas));
}

// Sends a copy of the event to the drag area and reports back whether it was accepted. Qt passes
// an ignored mouse event on to the parent, which is this toolbar, so the flag stops the two from
// handing it back and forth without end.
void Za4Toolbar::toDragArea(QMouseEvent* e) {
  // What the drag area lets through comes back here on its way up: it goes on up.
  if (std::exchange(passingToDragArea_, true)) return e->ignore();
  // The drag area covers the bar exactly, so the bar's own coordinates are its.
  QMouseEvent passed(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                     e->modifiers(), e->pointingDevice());
  QCoreApplication::sendEvent(drag_, &passed);
  // Cleared only by the outer call; the nested one returns early and leaves the flag set.
  passingToDragArea_ = false;
  // Carries the outcome over to the original, so an event that the drag area ignored travels on to
  // the toolbar's own parent.
  e->setAccepted(passed.isAccepted());
}

void Za4Toolbar::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // The drag area is in no layout, so it is sized here. It is kept lowest among the children, so
  // the buttons above it get the pointer first.
  drag_->setGeometry(rect());
  drag_->lower();
  // The new width may cross one of the limits for the End show hints.
  rebuild();
}

}  // namespace tivro

#include "moc_za4_toolbar.cpp"
