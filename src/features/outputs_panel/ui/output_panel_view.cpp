/*
 * Builds the operator's panel once and from then on only updates the widgets in place. The
 * constructor creates the whole tree, subscribes to the panel data, the inspected transition and
 * the chosen screen, and ends with a first rebuild(). A change in one of those three goes through
 * scheduleRebuild(), which folds a burst of changes into one queued rebuild(); setParams()
 * rebuilds at once, and a key guard change refreshes black and clear all alone. rebuild() reads
 * one data snapshot and hands it to the monitor, transport and layer steps. Click handlers go the
 * other way: they run commands, shell actions or layer clears and leave the widgets alone, which
 * follow when new state arrives.
 */
#include "features/outputs_panel/ui/output_panel_view.h"

#include "features/media_library/ui/za4_audio_section.h"

#include "features/output_management/services/audience_monitor_painter.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/outputs_panel/ui/output_panel_black.h"
#include "features/outputs_panel/ui/output_panel_monitors.h"
#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "features/scripture/actions/scripture_actions.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "platform/log/logged_task.h"
#include "shared/services/focus/live_key_guard.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_layer_stack.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_transport_bar.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tivro {

// The 6 px status dot before a screen tab's label: filled, or a hollow hairline ring.
class InspectorScreenDot : public Za4Widget {
 public:
  explicit InspectorScreenDot(QWidget* parent = nullptr) : Za4Widget(parent) { setFixedSize(6, 6); }
  QSize sizeHint() const override { return {6, 6}; }
  // Every rebuild sets all three dots, so an unchanged fill returns early and costs no repaint. An
  // empty fill is a state of its own: it draws the hollow ring.
  void setFill(std::optional<QColor> fill) {
    if (fill_ == fill) return;
    fill_ = fill;
    update();
  }
  std::optional<QColor> fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen straddles the outline it draws. With half a pixel taken off each side the ellipse
    // is 5 px across, and the pen adds half a pixel around it, which fills the 6 px widget without
    // being cut at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (fill_) {
      p.setPen(Qt::NoPen);
      p.setBrush(*fill_);
    } else {
      p.setPen(QPen(theme().color(&Za4Colors::text2), 1));
      p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(r);
  }

 private:
  std::optional<QColor> fill_;
};

namespace {

// This list decides two things: which layers count as text in rebuildLayers(), and which ones
// "clear text" clears, in this order. A kind that is absent here is counted as media there, so a
// new text layer has to be added to the list.
constexpr InspectorLayerKind kTextLayers[] = {InspectorLayerKind::messages, InspectorLayerKind::props,
                                              InspectorLayerKind::announcements, InspectorLayerKind::slide};

class PanelDivider : public Za4Widget {
 public:
  explicit PanelDivider(QWidget* parent = nullptr) : Za4Widget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().color(&Za4Colors::sep)); }
};

// Only the media layer looks beyond its kind, to tell a video from a still. The return after the
// switch serves a value outside the listed kinds; leaving out a default lets the compiler warn
// when a new kind has no case.
TivroGlyph layerIcon(const InspectorLayer& layer) {
  switch (layer.kind) {
    case InspectorLayerKind::messages: return TivroIcons::message;
    case InspectorLayerKind::props: return TivroIcons::image;
    case InspectorLayerKind::announcements: return TivroIcons::info;
    case InspectorLayerKind::slide: return TivroIcons::textBox;
    case InspectorLayerKind::media: return layer.isVideo ? TivroIcons::video : TivroIcons::image;
  }
  return TivroIcons::layout;
}

// Sends only the fields that differ, type first, then duration. With the same type and a duration
// going from 300 to 500 ms, only the duration call is made. All parameters are taken by value
// because the coroutine outlives the caller's statement: references would dangle after the first
// suspension, and the shared pointer keeps the actions alive until the end. If the type call
// throws, the duration is not sent.
QCoro::Task<> changeOpenTransition(std::shared_ptr<TivroShellActions> actions, PresentationTransition current,
                                   PresentationTransition wanted) {
  try {
    if (wanted.type != current.type) {
      QCoro::Task<> type = actions->setActivePresentationTransitionType(wanted.type);
      co_await std::move(type);
    }
    if (wanted.durationMs != current.durationMs) {
      QCoro::Task<> duration = actions->setActivePresentationTransitionDuration(wanted.durationMs);
      co_await std::move(duration);
    }
  } catch (...) {
    // The caller drops the task, so nobody would see an exception that left this coroutine; it
    // ends here as a log entry.
    logError(u"outputsPanel.transitionFailed", std::current_exception());
  }
}

Za4PreviewMonitor* makeMonitor(const QString& title, OutputMonitorPicture* picture, QWidget* parent) {
  auto* monitor = new Za4PreviewMonitor(title, picture, parent);
  monitor->setCompact(true);
  return monitor;
}

}  // namespace

// The widget pointers have no initial values and rebuild() uses nearly all of them without a
// check. So every widget is created first, the subscriptions follow, and rebuild() comes last.
Za4OutputInspector::Za4OutputInspector(ProviderContainer& container, InspectorCommandRunner run, QWidget* parent)
    : Za4Widget(parent), container_(container), run_(std::move(run)) {
  setObjectName(QStringLiteral("za4-output-inspector"));
  const SlideCanvasServices services = container.read(slideCanvasServicesProvider);
  // The callbacks below are stored in widgets, providers and other objects. Each one holds this
  // guarded pointer instead of a bare `this`, and does nothing once the panel has been destroyed.
  QPointer<Za4OutputInspector> self = this;
  // The id is captured as a bare pointer and read only at the click, so it must be a string
  // literal or something else that lives as long as the program. An empty runner makes the
  // callback do nothing.
  const auto command = [self](const char* id) {
    return [self, id] {
      if (self && self->run_) self->run_(QString::fromLatin1(id));
    };
  };
  auto* outer = new QVBoxLayout(this);
  // The one pixel on the left is kept free for the separator line that paintEvent() draws at x =
  // 0; without it the child widgets would cover the line.
  outer->setContentsMargins(1, 0, 0, 0);
  outer->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Neither the viewport nor the content fills its own background, so the panel colour painted by
  // paintEvent() shows through the scroll area.
  scroll_->viewport()->setAutoFillBackground(false);
  // Created without a parent: setWidget() further down hands it to the scroll area, which owns it
  // from then on.
  content_ = new Za4Widget;
  content_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(10);

  // 1. Header
  auto* header = new QWidget(content_);
  header->setFixedHeight(28);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->addWidget(new Za4TextView(QStringLiteral("Outputs"), Za4Type::subheading, &Za4Colors::text, header), 1);
  auto* settings = new Za4IconButton(TivroIcons::layout, QStringLiteral("Output settings"), Za4ControlSize::small, header);
  settings->setObjectName(QStringLiteral("za4-inspector-output-settings"));
  settings->setOnTap([self] {
    if (self) self->container_.read(tivroShellActionsProvider)->openStageDisplaySettings();
  });
  headerRow->addWidget(settings);
  column->addWidget(header);

  // 2-4. Monitors
  const AudienceMonitorPainterFactory audiencePainter = container.read(audienceMonitorPainterProvider);
  audiencePicture_ = new OutputMonitorPicture(services, ManagedOutputRole::audience, audiencePainter);
  // The preview takes the audience role and the same painter as the audience picture, so a staged
  // scene is drawn the way it would look once it is live. The stage picture gets no painter.
  previewPicture_ = new OutputMonitorPicture(services, ManagedOutputRole::audience, audiencePainter);
  stagePicture_ = new OutputMonitorPicture(services, ManagedOutputRole::stage);
  audience_ = makeMonitor(QStringLiteral("Audience"), audiencePicture_, content_);
  preview_ = makeMonitor(QStringLiteral("Preview"), previewPicture_, content_);
  stage_ = makeMonitor(QStringLiteral("Stage"), stagePicture_, content_);
  // Preview and stage keep this ratio for good. The audience monitor gets its ratio from the data
  // in each rebuild.
  preview_->setAspectRatio(16.0 / 9.0);
  stage_->setAspectRatio(16.0 / 9.0);
  const auto selectOutput = [self](ManagedOutputRole role) {
    return [self, role] {
      if (self) self->container_.read(tivroShellActionsProvider)->selectOutput(role);
    };
  };
  audience_->setOnTap(selectOutput(ManagedOutputRole::audience));
  stage_->setOnTap(selectOutput(ManagedOutputRole::stage));
  // The two toggles start with a placeholder icon and no label; rebuildMonitors() sets both from
  // the output's current condition, and hides the toggle while no display is assigned.
  audienceToggle_ = new Za4IconButton(TivroIcons::play, QString(), Za4ControlSize::mini);
  audienceToggle_->setObjectName(QStringLiteral("za4-inspector-toggle-audience"));
  audienceToggle_->setOnTap([self] {
    if (self) self->toggleOutput(ManagedOutputRole::audience);
  });
  stageToggle_ = new Za4IconButton(TivroIcons::play, QString(), Za4ControlSize::mini);
  stageToggle_->setObjectName(QStringLiteral("za4-inspector-toggle-stage"));
  stageToggle_->setOnTap([self] {
    if (self) self->toggleOutput(ManagedOutputRole::stage);
  });
  // Without a stage scene the editor has nothing to show; the actions open the display settings.
  stageEdit_ = new Za4IconButton(TivroIcons::stage, QStringLiteral("Edit stage layout"), Za4ControlSize::mini);
  stageEdit_->setObjectName(QStringLiteral("za4-inspector-edit-stage"));
  stageEdit_->setOnTap([self] {
    if (!self) return;
    // The data is read at the click, not captured when the button is made, so the editor opens
    // with the stage scene of that moment.
    const Za4OutputInspectorData d = self->container_.read(za4OutputInspectorDataProvider);
    runLogged(self->container_.read(tivroShellActionsProvider)->openStageEditor(d.stageScene),
              QStringLiteral("outputsPanel.stageEditorFailed"));
  });
  audience_->setTrailing({audienceToggle_});
  stage_->setTrailing({stageEdit_, stageToggle_});
  column->addWidget(audience_);
  column->addWidget(preview_);
  column->addWidget(stage_);

  // 5. Screen tabs, each led by its status dot
  QList<Za4Segment> segments;
  const QString names[] = {QStringLiteral("Audience"), QStringLiteral("Preview"), QStringLiteral("Stage")};
  // The index does four jobs: tab value, position in names, position in dots_, and the number cast
  // to and from InspectorScreen. The enum must therefore run audience 0, preview 1, stage 2;
  // another order would light the wrong dot or show the wrong monitor.
  for (int i = 0; i < 3; ++i) {
    dots_[i] = new InspectorScreenDot;
    segments.push_back({.value = i, .label = names[i], .leading = dots_[i]});
  }
  tabs_ = new Za4SegmentedControl(segments, 0, content_);
  tabs_->setObjectName(QStringLiteral("za4-inspector-screens"));
  tabs_->setSize(Za4ControlSize::small);
  tabs_->setExpand(true);
  // The handler only stores the chosen screen. The subscription to that provider then queues the
  // rebuild that swaps the visible monitor.
  tabs_->setOnChanged([self](const QVariant& value) {
    if (self) self->container_.read(inspectorScreenProvider.controller()).setState(InspectorScreen(value.toInt()));
  });
  column->addWidget(tabs_);

  // 6. Stage row
  stageRow_ = new QWidget(content_);
  stageRow_->setObjectName(QStringLiteral("za4-inspector-stage-row"));
  auto* stageLine = new QHBoxLayout(stageRow_);
  stageLine->setContentsMargins(0, 0, 0, 0);
  stageLine->setSpacing(6);
  stageLine->addWidget(new Za4GlyphView(TivroIcons::stage, 14, &Za4Colors::text2, stageRow_));
  stageLine->addWidget(new Za4TextView(QStringLiteral("Controls send to Stage"), Za4Type::callout, &Za4Colors::text, stageRow_), 1);
  auto* back = new Za4Button(QStringLiteral("Back to Audience"), Za4ButtonKind::gray, Za4ControlSize::mini, stageRow_);
  back->setObjectName(QStringLiteral("za4-inspector-back-to-audience"));
  back->setOnTap(selectOutput(ManagedOutputRole::audience));
  stageLine->addWidget(back);
  column->addWidget(stageRow_);

  // 7. Transport
  transport_ = new Za4TransportBar(QStringLiteral("Go Live"), TivroIcons::play, content_);
  transport_->setObjectName(QStringLiteral("za4-inspector-transport"));
  retrigger_ = new Za4IconButton(TivroIcons::loop, QStringLiteral("Retrigger"), Za4ControlSize::small);
  retrigger_->setObjectName(QStringLiteral("za4-inspector-retrigger"));
  retrigger_->setFilled(true);
  logo_ = new Za4Button(QStringLiteral("Logo"), Za4ButtonKind::gray, Za4ControlSize::small);
  logo_->setObjectName(QStringLiteral("za4-inspector-logo"));
  black_ = new InspectorBlackControl;
  black_->setOnConfirm(command("presentation.toggleBlack"));
  transport_->setChips({retrigger_, logo_, black_});
  black_->setFloatHost(content_);
  // Each handler starts from the transition as it is now and replaces one field, so the other
  // keeps its current value. Going from 300 to 500 ms leaves the type as it was. With no
  // transition to edit, the change is dropped.
  Za4TransitionControlsActions transitionActions{
      .onTypeChanged =
          [self](PresentationTransitionType type) {
            if (!self) return;
            const auto current = self->container_.read(inspectorTransitionProvider);
            if (current) self->setTransition(current->transition.copyWith({.type = type}));
          },
      .onDurationChanged =
          [self](int ms) {
            if (!self) return;
            const auto current = self->container_.read(inspectorTransitionProvider);
            if (current) self->setTransition(current->transition.copyWith({.durationMs = ms}));
          },
  };
  transition_ = new Za4TransitionControls(true, std::move(transitionActions));
  transport_->setTransitionControls(transition_);
  column->addWidget(transport_);

  // 8. Caption
  caption_ = new Za4TextView(QString(), Za4Type::label, &Za4Colors::text2, content_);
  caption_->setObjectName(QStringLiteral("za4-inspector-caption"));
  caption_->setWrap(true);
  column->addWidget(caption_);

  // 9. Layers
  column->addWidget(new PanelDivider(content_));
  layers_ = new Za4LayerStack(content_);
  layers_->setObjectName(QStringLiteral("za4-inspector-layers"));
  column->addWidget(layers_);
  column->addStretch(1);
  scroll_->setWidget(content_);
  za4StyleScrollArea(scroll_, themeForLayout());
  outer->addWidget(scroll_, 1);

  // 10-12. Fixed at the bottom
  outer->addWidget(new PanelDivider(this));
  // This block sits in the outer layout beside the scroll area, not inside it, so audio and clear
  // all stay in reach however far the content is scrolled.
  auto* bottom = new QWidget(this);
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(12, 10, 12, 12);
  bottomColumn->setSpacing(8);
  audio_ = new Za4AudioSection(container, bottom);
  bottomColumn->addWidget(audio_);
  clearAll_ = new Za4ClearAllButton(command("presentation.clearAll"), bottom);
  clearAll_->setObjectName(QStringLiteral("za4-inspector-clear-all"));
  bottomColumn->addWidget(clearAll_);
  outer->addWidget(bottom);

  // The new value is ignored on purpose of the generic parameter: one lambda fits providers of
  // different types, and rebuild() reads everything afresh anyway.
  const auto changed = [self](const auto&) {
    if (self) self->scheduleRebuild();
  };
  watches_.push_back(container.listen(za4OutputInspectorDataProvider, changed));
  watches_.push_back(container.listen(inspectorTransitionProvider, changed));
  watches_.push_back(container.listen(inspectorScreenProvider, changed));
  // Key guard changes skip the queue and the full rebuild. They touch only black and clear all,
  // whose hold and armed displays have to follow the key directly.
  watches_.push_back(container.listen(liveKeyGuardProvider, [self](const LiveKeyGuardState&) {
    if (self) self->applyKeyGuard();
  }));
  rebuild();
}

Za4OutputInspector::~Za4OutputInspector() = default;

// Unlike provider changes, new parameters are applied before this call returns, so the getters
// reflect them right away.
void Za4OutputInspector::setParams(Za4OutputInspectorParams params) {
  params_ = std::move(params);
  rebuild();
}

Za4IconButton* Za4OutputInspector::outputToggle(ManagedOutputRole role) const {
  return role == ManagedOutputRole::audience ? audienceToggle_ : stageToggle_;
}

std::optional<QColor> Za4OutputInspector::screenDot(InspectorScreen screen) const { return dots_[int(screen)]->fill(); }

Za4TransitionControls* Za4OutputInspector::transitionControls() const {
  // isHidden() tells whether the controls themselves were hidden by rebuildTransport().
  // isVisible() would also be false while the panel or a parent is not on screen, and would
  // wrongly report that there is no transition.
  return transition_->isHidden() ? nullptr : transition_;
}

QString Za4OutputInspector::transportCaption() const { return caption_->text(); }

// Nothing is switched here: the toggle's icon and label depend on the active flags in params_,
// which change only through setParams(). Without a callback the click has no effect.
void Za4OutputInspector::toggleOutput(ManagedOutputRole role) {
  if (params_.onToggleOutput) params_.onToggleOutput(role);
}

// Provider changes arrive while a control of the panel may still be handling its click: the
// panel rebuilds once the event is done.
void Za4OutputInspector::scheduleRebuild() {
  // While a rebuild is queued, further changes need none of their own, because it reads the state
  // current when it runs. Three provider changes during one click give one rebuild.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QPointer<Za4OutputInspector> self = this;
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self) return;
        // Cleared before the rebuild, not after it: a change that arrives while rebuild() runs can
        // then queue another pass instead of being swallowed.
        self->rebuildPending_ = false;
        self->rebuild();
      },
      Qt::QueuedConnection);
}

void Za4OutputInspector::rebuild() {
  // One snapshot serves all three steps, so monitors, transport and layers can't show different
  // moments.
  const Za4OutputInspectorData d = container_.read(za4OutputInspectorDataProvider);
  rebuildMonitors(d);
  rebuildTransport(d);
  rebuildLayers(d);
  clearAll_->setCaption(clearAllCaption(d.clearAllKeyLabel));
  clearAll_->setShortcutLabel(d.clearAllKeyLabel);
  applyKeyGuard();
  // Comes last, when the steps above have changed the labels and visibility that the layout around
  // the black control depends on.
  black_->placeHint();
}

// Black fills while its key is held; Clear all shows a hold or the armed second press.
void Za4OutputInspector::applyKeyGuard() {
  const LiveKeyGuardState& guard = container_.read(liveKeyGuardProvider);
  // Read again here because the key guard subscription calls this method without a rebuild. Black
  // needs both sources: whether it is on and its key label come from the data, the hold comes from
  // the guard.
  const Za4OutputInspectorData d = container_.read(za4OutputInspectorDataProvider);
  black_->setState(d.blackOn, guard.holding(QStringLiteral("presentation.toggleBlack")), d.blackKeyLabel);
  clearAll_->setHolding(guard.holding(QStringLiteral("presentation.clearAll")));
  clearAll_->setArmed(guard.armed(QStringLiteral("presentation.clearAll")));
}

// Fills a picture whose output has nothing to show. The content kind picks the look and the
// action: an open request for an output without input, the display settings without a display, and
// a retry after an error. That retry depends on the display: with one assigned it toggles the
// output again, without one it asks for a new display search.
void Za4OutputInspector::showOffAir(OutputMonitorPicture* picture, ManagedOutputRole role,
                                    const std::optional<OutputDisplayInfo>& display, const std::optional<QString>& cause) {
  const QString roleLabel = role == ManagedOutputRole::audience ? QStringLiteral("Audience") : QStringLiteral("Stage");
  const OffAirContent content = offAirContent(roleLabel, display, cause);
  QPointer<Za4OutputInspector> self = this;
  // Copied into a plain bool because the action runs at a later click, when the `display`
  // reference may no longer be valid.
  const bool assigned = display.has_value();
  std::function<void()> action;
  switch (content.kind) {
    case OffAirContent::Kind::cause:
      action = [self, role, assigned] {
        if (!self) return;
        if (assigned) return self->toggleOutput(role);
        if (self->params_.onRefreshDisplays) self->params_.onRefreshDisplays();
      };
      break;
    case OffAirContent::Kind::noInput:
      action = [self, role] {
        if (self) self->toggleOutput(role);
      };
      break;
    case OffAirContent::Kind::noDisplay:
      action = [self] {
        if (self) self->container_.read(tivroShellActionsProvider)->openStageDisplaySettings();
      };
      break;
  }
  // Kind and text identify the message, so a rebuild that brings the same pair leaves the shown
  // one alone. Kind 2 with the text "abc" gives "2abc". These keys start with a digit and so can't
  // collide with the fixed keys "standby" and "empty" used for the same pictures.
  const QString key = QString::number(int(content.kind)) + content.text;
  picture->showMessage(
      key,
      [&](Za4MonitorMessage& m) {
        switch (content.kind) {
          case OffAirContent::Kind::cause:
            m.setError(true);
            m.setDetail(content.text);
            m.setAction(content.action, TivroIcons::retry, action);
            break;
          case OffAirContent::Kind::noInput:
            m.setOnDark(true);
            m.setTally(Za4Tally::noSignal);
            m.setDetail(content.text);
            m.setAction(content.action, std::nullopt, action);
            break;
          case OffAirContent::Kind::noDisplay:
            m.setIcon(TivroIcons::stage);
            m.setDetail(content.text);
            m.setAction(content.action, std::nullopt, action);
            break;
        }
      },
      content.kind == OffAirContent::Kind::noInput);
}

// Brings all three monitors, the tabs and their dots up to date, including the hidden monitors, so
// that switching tabs finds them current.
void Za4OutputInspector::rebuildMonitors(const Za4OutputInspectorData& d) {
  const Za4Theme t = themeForLayout();
  const InspectorScreen screen = container_.read(inspectorScreenProvider);
  const InspectorMonitorState audienceState = audienceMonitorState(d, params_.audienceOutputActive);
  const InspectorMonitorState stageState = stageMonitorState(d, params_.stageOutputActive);
  // The error is worked out once per output and then used three times: for the tally, for the
  // off-air message and for the warning dot.
  const auto audienceCause = offAirCause(params_.audienceOutputError, d.audienceDisplay, params_.displayDetectionError);
  const auto stageCause = offAirCause(params_.stageOutputError, d.stageDisplay, params_.displayDetectionError);

  // Audience: always built, hidden while another screen shows, so it keeps its state.
  const InspectorMonitorTally audienceTally = monitorTally(audienceState, audienceCause.has_value());
  audience_->setCaption(d.audienceDisplay ? d.audienceDisplay->resolutionLabel : QStringLiteral("Unassigned"));
  audience_->setTally(audienceTally.frame);
  audience_->setChip(audienceTally.chip);
  // The selection mark needs an assigned display too; a selected role without one is not marked.
  audience_->setSelected(d.selectedRole == ManagedOutputRole::audience && d.audienceDisplay);
  audience_->setAspectRatio(d.audienceAspectRatio);
  audienceToggle_->setVisible(d.audienceDisplay.has_value());
  audienceToggle_->setLabel(outputToggleTooltip(ManagedOutputRole::audience, params_.audienceOutputActive));
  audienceToggle_->setIcon(params_.audienceOutputActive ? TivroIcons::stop : TivroIcons::play);
  // A live output shows its scene and video progress, an open one without a live picture says that
  // it shows black, and any other state goes to showOffAir().
  if (audienceState == InspectorMonitorState::live) {
    audiencePicture_->showScene(d.audienceScene, d.audienceVideoProgress);
  } else if (audienceState == InspectorMonitorState::standby) {
    audiencePicture_->showMessage(
        QStringLiteral("standby"),
        [](Za4MonitorMessage& m) {
          m.setOnDark(true);
          m.setDetail(QStringLiteral("Output open \u00B7 showing black"));
        },
        true);
  } else {
    showOffAir(audiencePicture_, ManagedOutputRole::audience, d.audienceDisplay, audienceCause);
  }
  audience_->setVisible(screen == InspectorScreen::audience);

  // Preview
  preview_->setVisible(screen == InspectorScreen::preview);
  if (d.liveOnSelect) {
    // With live on select there is no separate take, so the caption names the mode. Otherwise it
    // names the key if there is one: a label "Enter" gives "Enter to take".
    preview_->setCaption(QStringLiteral("Live on select"));
  } else {
    preview_->setCaption(d.goLiveKeyLabel ? *d.goLiveKeyLabel + QStringLiteral(" to take") : QStringLiteral("Take to go live"));
  }
  if (d.previewScene) {
    // No progress is passed, so the bar stays off for a staged scene.
    previewPicture_->showScene(d.previewScene);
    preview_->setChip(Za4Tally::preview);
    preview_->setTally(Za4Tally::preview);
  } else {
    previewPicture_->showMessage(QStringLiteral("empty"), [](Za4MonitorMessage& m) {
      m.setDetail(QStringLiteral("Select a slide to preview"));
    });
    preview_->setChip(std::nullopt);
    preview_->setTally(Za4Tally::standby);
  }

  // Stage
  stage_->setVisible(screen == InspectorScreen::stage);
  const InspectorMonitorTally stageTally = monitorTally(stageState, stageCause.has_value(), Za4Tally::stage);
  stage_->setCaption(d.stageDisplay ? d.stageDisplay->screenName : QStringLiteral("Unassigned"));
  stage_->setTally(stageTally.frame);
  stage_->setChip(stageTally.chip);
  stage_->setSelected(d.selectedRole == ManagedOutputRole::stage && d.stageDisplay);
  stageToggle_->setVisible(d.stageDisplay.has_value());
  stageToggle_->setLabel(outputToggleTooltip(ManagedOutputRole::stage, params_.stageOutputActive));
  stageToggle_->setIcon(params_.stageOutputActive ? TivroIcons::stop : TivroIcons::play);
  // Standby is the state in which the stage window is open, and it shows the stage scene; the
  // other states are off air.
  if (stageState == InspectorMonitorState::standby) {
    stagePicture_->showScene(d.stageScene);
  } else {
    showOffAir(stagePicture_, ManagedOutputRole::stage, d.stageDisplay, stageCause);
  }

  // Screen tabs and their dots
  tabs_->setSelected(int(screen));
  // An error counts for the dot only while the output is unassigned or closed. If an old error is
  // still set while the output is live, the dot keeps its live colour.
  const auto problem = [](InspectorMonitorState s, const std::optional<QString>& cause) {
    return (s == InspectorMonitorState::unassigned || s == InspectorMonitorState::closed) && cause.has_value();
  };
  const QColor warning = t.color(&Za4Colors::warning);
  // A problem outranks the normal colour, and no colour at all means a hollow dot. A closed
  // audience output with an error gets the warning colour, without an error it gets the ring.
  const auto dot = [&](bool isProblem, std::optional<QColor> on) -> std::optional<QColor> {
    return isProblem ? std::optional<QColor>(warning) : on;
  };
  dots_[0]->setFill(dot(problem(audienceState, audienceCause),
                        audienceState == InspectorMonitorState::live ? std::optional<QColor>(t.color(&Za4Colors::liveFill))
                                                                      : std::nullopt));
  dots_[1]->setFill(dot(false, d.previewScene ? std::optional<QColor>(t.color(&Za4Colors::prevFill)) : std::nullopt));
  dots_[2]->setFill(dot(problem(stageState, stageCause),
                        stageState == InspectorMonitorState::standby ? std::optional<QColor>(t.color(&Za4Colors::prevFill))
                                                                      : std::nullopt));
  // Follows the selected role, not the visible tab: the row can show while the operator looks at
  // the audience or preview picture, as a reminder of where the controls send.
  stageRow_->setVisible(d.selectedRole == ManagedOutputRole::stage);
}

void Za4OutputInspector::rebuildTransport(const Za4OutputInspectorData& d) {
  QPointer<Za4OutputInspector> self = this;
  const auto command = [self](const char* id) -> std::function<void()> {
    return [self, id] {
      if (self && self->run_) self->run_(QString::fromLatin1(id));
    };
  };
  // Turns a condition into a handler: the function itself when enabled, an empty one otherwise. It
  // is set on each rebuild, so a control regains its handler as soon as its condition holds again.
  const auto when = [](bool enabled, std::function<void()> f) { return enabled ? std::move(f) : std::function<void()>(); };
  // Having nothing live is tested first and outranks live on select. With that mode on and nothing
  // live the button reads "Go Live"; once something is live it reads "Live on select".
  if (!d.hasLive) {
    transport_->setGoLabel(QStringLiteral("Go Live"));
    transport_->setGoIcon(TivroIcons::play);
  } else if (d.liveOnSelect) {
    transport_->setGoLabel(QStringLiteral("Live on select"));
    transport_->setGoIcon(TivroIcons::send);
  } else {
    transport_->setGoLabel(QStringLiteral("Take"));
    transport_->setGoIcon(TivroIcons::play);
  }
  transport_->setGoShortcut(d.goLiveKeyLabel);
  // Whatever the label says, the button acts only when something is staged.
  transport_->setOnGo(when(d.hasPreview, command("presentation.goLive")));
  transport_->setOnPrevious(when(d.canStepPrevious, command("presentation.previousSlide")));
  transport_->setOnNext(when(d.canStepNext, command("presentation.nextSlide")));
  retrigger_->setOnTap(when(d.canRetrigger, command("presentation.retriggerLive")));
  logo_->setLabel(d.logoShowing ? QStringLiteral("Logo is on") : QStringLiteral("Logo"));
  logo_->setSelected(d.logoShowing);
  logo_->setOnTap(when(d.logoAvailable, command("presentation.toggleLogo")));

  const std::optional<InspectorTransition> transition = container_.read(inspectorTransitionProvider);
  // The controls are hidden, not deleted, when there is no transition; transitionControls() relies
  // on that flag. They then keep their last values, since the next line only sets an existing
  // transition.
  transition_->setVisible(transition.has_value());
  if (transition) transition_->setTransition(transition->transition);
  caption_->setText(inspectorTransportCaption(
      d.blackKeyLabel, transition ? std::optional<PresentationTransition>(transition->transition) : std::nullopt));
}

// Updates the layer rows only when something they show has changed, using a text key built from
// all layers. The two group clears are set on every pass, depending on whether a layer of their
// group holds something.
void Za4OutputInspector::rebuildLayers(const Za4OutputInspectorData& d) {
  bool anyText = false, media = false;
  QString key = d.blackOn ? QStringLiteral("black|") : QString();
  for (const InspectorLayer& layer : d.layers) {
    const bool isText = std::find(std::begin(kTextLayers), std::end(kTextLayers), layer.kind) != std::end(kTextLayers);
    // A label means that the layer has content. The conditional picks which of the two flags is
    // set, so one filled text layer is enough for the text group.
    if (layer.label) (isText ? anyText : media) = true;
    // The \x01 stands for a missing label, which keeps an empty layer apart from one whose label
    // is an empty text. A layer of kind 3 with label "Hymn", key "F3" and no video adds
    // "3HymnF3-|".
    key += QString::number(int(layer.kind)) + layer.label.value_or(QStringLiteral("\x01")) +
           d.layerKeys.value(layer.kind) + (layer.isVideo ? u'v' : u'-') + u'|';
  }
  QPointer<Za4OutputInspector> self = this;
  // An unchanged key leaves the existing row widgets alone. With no layers and black off the key
  // is empty and equals the initial layersKey_, so the first pass sets no rows; going back to
  // empty later differs from the stored key and does clear them.
  if (key != layersKey_) {
    layersKey_ = key;
    std::vector<Za4LayerRow> rows;
    // Black comes before the layers as it covers them. Its row has no clear handler, because it is
    // not a layer that clearLayer() knows.
    if (d.blackOn) {
      rows.push_back({.name = QStringLiteral("Black"), .icon = TivroIcons::stop, .content = QStringLiteral("Screen is black")});
    }
    for (const InspectorLayer& layer : d.layers) {
      // Copied for the handler below: `layer` refers into the snapshot, which is gone when
      // rebuild() returns, while the handler stays with the row.
      const InspectorLayerKind kind = layer.kind;
      rows.push_back({.name = inspectorLayerName(kind),
                      .shortcut = d.layerKeys.contains(kind) ? std::optional<QString>(d.layerKeys.value(kind)) : std::nullopt,
                      .icon = layerIcon(layer),
                      .content = layer.label,
                      .onClear = [self, kind] {
                        if (self) self->clearLayer(kind);
                      }});
    }
    layers_->setRows(std::move(rows));
  }
  layers_->setOnClearText(anyText ? std::function<void()>([self] {
    if (!self) return;
    // The slide is in this list, so clearing text also ends the live slide on the audience
    // channel. Layers without content are cleared along with the filled ones.
    for (const InspectorLayerKind kind : kTextLayers) self->clearLayer(kind);
  })
                                  : std::function<void()>());
  layers_->setOnClearMedia(media ? std::function<void()>([self] {
    if (self) self->container_.read(audienceLayerProvider.controller()).clearMedia();
  })
                                 : std::function<void()>());
}

void Za4OutputInspector::clearLayer(InspectorLayerKind kind) {
  auto& layers = container_.read(audienceLayerProvider.controller());
  switch (kind) {
    case InspectorLayerKind::messages: return layers.clearMessage();
    case InspectorLayerKind::props: return layers.clearProps();
    case InspectorLayerKind::announcements: return layers.clearAnnouncement();
    case InspectorLayerKind::media: return layers.clearMedia();
    // The slide belongs to the service transport, not to the layer controller that handles the
    // other kinds, so its clear goes there and names the audience channel.
    case InspectorLayerKind::slide:
      container_.read(serviceTransportControllerProvider)->clearLive(PresentationOutputChannel::audience);
      return;
  }
}

void Za4OutputInspector::setTransition(const PresentationTransition& transition) {
  const std::optional<InspectorTransition> current = container_.read(inspectorTransitionProvider);
  if (!current) return;
  // Scripture has its own transition setting and takes the new value whole. The open presentation
  // is changed field by field, and needs the current value to find out what differs.
  if (current->isScripture) {
    setScriptureTransition(container_, transition);
    return;
  }
  // The returned task is dropped. QCoro starts a coroutine at the call and lets it finish on its
  // own, and failures are logged inside it, so the click handler doesn't wait.
  changeOpenTransition(container_.read(tivroShellActionsProvider), current->transition, transition);
}

void Za4OutputInspector::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  // Drawn over the panel colour, in the pixel column that the outer layout's left margin keeps
  // free.
  p.fillRect(QRect(0, 0, 1, height()), t.color(&Za4Colors::sep));
}

void Za4OutputInspector::ambientChanged() {
  Za4Widget::ambientChanged();
  // The scroll area's style is built from theme colours when it is applied, so it has to be
  // applied again when the surroundings change.
  za4StyleScrollArea(scroll_, themeForLayout());
}

void Za4OutputInspector::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // A new panel size moves the black control inside the content, so its floating hint has to be
  // placed again.
  black_->placeHint();
}

}  // namespace tivro

#include "moc_output_panel_view.cpp"
