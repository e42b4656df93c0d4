/*
 * Builds the popover's controls once and keeps them in step with three pieces of local state: the
 * tone, the stage switch and the audience switch. Each edit, toggle or watched provider change
 * ends in `rebuild()`, which derives the texts, the warning and the button handlers from that
 * state and from the container. `show()` sends the text to the chosen targets and `hide()` takes
 * down what is showing; both then call the close callback. The text is held by the field itself
 * and limited by grapheme cluster, not by UTF-16 unit.
 */
#include "features/shell/ui/za4_message_popover.h"

#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "platform/log/logged_task.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

namespace tivro {
namespace {

// A message can be stored while its visible flag is off, which is the state `hide()` asks for, so
// both are tested here. Testing the message alone would keep Hide active after it was used.
bool audienceMessageShowing(const AudienceLayerState& layers) { return layers.message.has_value() && layers.messageVisible; }

// The switch arrives without a parent and is handed to the row here, which then owns it. The
// stretch before it pushes it to the right edge, so the switches of separate rows line up.
QWidget* messageSwitchRow(TivroGlyph icon, const QString& title, const QString& note, Za4Switch* toggle, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new Za4GlyphView(icon, 14, &Za4Colors::text2, row));
  line->addWidget(new Za4TextView(title, Za4Type::body, &Za4Colors::text, row));
  if (!note.isEmpty()) line->addWidget(new Za4TextView(note, Za4Type::label, &Za4Colors::text3, row));
  line->addStretch();
  toggle->setParent(row);
  line->addWidget(toggle);
  return row;
}

}  // namespace

// The finder starts at 0 and stops at the end of each cluster until it returns -1. "ab" stops at 1
// and 2, so the count is 2; empty text gives 0. An emoji made of several code units counts once.
qsizetype graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

// `end` moves from one cluster end to the next, so the cut never falls inside a surrogate pair or
// a combined character. Text with fewer clusters than `limit` comes back whole, and a limit of 0
// or less gives an empty string.
QString graphemePrefix(const QString& text, qsizetype limit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (qsizetype i = 0; i < limit; ++i) {
    const qsizetype next = finder.toNextBoundary();
    if (next == -1) break;
    end = next;
  }
  return text.left(end);
}

Za4MessagePopover::Za4MessagePopover(ProviderContainer& container, std::function<void()> close, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      close_(std::move(close)),
      stageWarning_(new QWidget(this)),
      target_(new Za4TextView(QString(), Za4Type::label, &Za4Colors::text3, this)),
      tone_(new Za4SegmentedControl({{.value = int(RuntimeMessageVariant::info), .label = QStringLiteral("Info")},
                                     {.value = int(RuntimeMessageVariant::warning), .label = QStringLiteral("Warning")},
                                     {.value = int(RuntimeMessageVariant::accent), .label = QStringLiteral("Accent")}},
                                    int(RuntimeMessageVariant::info), this)),
      field_(new Za4TextEditor(this)),
      counter_(new Za4TextView(QString(), Za4Type::label, &Za4Colors::text3, this)),
      stageSwitch_(new Za4Switch(true)),
      audienceSwitch_(new Za4Switch(false)),
      hide_(new Za4Button(QStringLiteral("Hide"), Za4ButtonKind::gray, Za4ControlSize::medium, this)),
      show_(new Za4Button(QStringLiteral("Show on stage"), Za4ButtonKind::prominent, Za4ControlSize::medium, this)) {
  setObjectName(QStringLiteral("za4-message-popover"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);

  // The button's handler keeps this plain pointer, so the container has to outlive the popover.
  ProviderContainer* c = &container;
  stageWarning_->setObjectName(QStringLiteral("za4-message-stage-hidden"));
  auto* warning = new QHBoxLayout(stageWarning_);
  warning->setContentsMargins(0, 0, 0, 0);
  warning->setSpacing(8);
  warning->addWidget(new Za4GlyphView(TivroIcons::warning, 14, &Za4Colors::text2, stageWarning_));
  auto* warningText =
      new Za4TextView(QStringLiteral("The stage layout hides messages"), Za4Type::callout, &Za4Colors::text2, stageWarning_);
  warningText->setObjectName(QStringLiteral("za4-message-stage-hidden-text"));
  warningText->setWrap(true);  // reads whole in a narrow popover
  warning->addWidget(warningText, 1);
  auto* reveal = new Za4Button(QStringLiteral("Show messages"), Za4ButtonKind::gray, Za4ControlSize::small, stageWarning_);
  reveal->setObjectName(QStringLiteral("za4-message-show-messages"));
  // The handler changes the setting and leaves the warning alone. The row disappears when the
  // watch on `showMessage` below runs `rebuild()`. The outcome of the call is left to `runLogged`.
  reveal->setOnTap([c] {
    runLogged(c->read(stageDisplaySettingsProvider.controller()).setShowMessageNow(), QStringLiteral("stageSettings.showMessageFailed"));
  });
  warning->addWidget(reveal);
  column->addWidget(stageWarning_);

  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  header->addWidget(new Za4GlyphView(TivroIcons::message, 16, &Za4Colors::text, this));
  header->addWidget(new Za4TextView(QStringLiteral("Message"), Za4Type::bodyStrong, &Za4Colors::text, this));
  target_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(target_, 1);
  column->addLayout(header);

  column->addWidget(new Za4TextView(QStringLiteral("Tone"), Za4Type::labelStrong, &Za4Colors::text2, this));
  tone_->setExpand(true);
  // The new value is stored before `rebuild()`, which writes `variant_` back into the control; the
  // other way round, the old tone would be selected again. The two switches below follow the same
  // order.
  tone_->setOnChanged([this](const QVariant& value) {
    variant_ = RuntimeMessageVariant(value.toInt());
    rebuild();
  });
  column->addWidget(tone_);

  field_->setObjectName(QStringLiteral("za4-message-field"));
  field_->setPlaceholderText(QStringLiteral("Wrap up in 2 minutes"));
  field_->setMinimumHeight(56);
  connect(field_, &QLineEdit::textChanged, this, [this] { textEdited(); });
  // Return reaches `show()` without passing the Show button, so the button's missing handler can't
  // stop it. `show()` therefore checks `canShow()` itself.
  connect(field_, &QLineEdit::returnPressed, this, [this] { show(); });
  column->addWidget(field_);
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  counter_->setAccessibleName(QString());
  column->addWidget(counter_);

  stageSwitch_->setObjectName(QStringLiteral("za4-message-stage"));
  stageSwitch_->setSemanticLabel(QStringLiteral("Show on stage display"));
  stageSwitch_->setOnChanged([this](bool on) {
    stage_ = on;
    rebuild();
  });
  audienceSwitch_->setObjectName(QStringLiteral("za4-message-audience"));
  audienceSwitch_->setSemanticLabel(QStringLiteral("Show on audience screen"));
  audienceSwitch_->setOnChanged([this](bool on) {
    audience_ = on;
    rebuild();
  });
  // This call also gives `stageSwitch_` its parent; both switches were created without one in the
  // initializer list.
  column->addWidget(messageSwitchRow(TivroIcons::stage, QStringLiteral("Stage display"), QString(), stageSwitch_, this));
  column->addWidget(messageSwitchRow(TivroIcons::eye, QStringLiteral("Audience"), QStringLiteral("Congregation sees it"),
                                     audienceSwitch_, this));
  auto* divider = new QWidget(this);
  divider->setFixedHeight(1);
  column->addWidget(divider);

  auto* buttons = new QHBoxLayout();
  hide_->setObjectName(QStringLiteral("za4-message-hide"));
  show_->setObjectName(QStringLiteral("za4-message-show"));
  buttons->addWidget(hide_);
  buttons->addStretch();
  buttons->addWidget(show_);
  column->addLayout(buttons);

  // The delivered value is ignored because `rebuild()` reads the current state afresh. The
  // selectors narrow each watch to the one flag that matters here, so unrelated changes in those
  // large states cause no rebuild.
  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(productionRuntimeProvider.select(
                                          [](const ProductionRuntimeState& s) { return s.message.visible; }),
                                      changed));
  watches_.push_back(container.listen(audienceLayerProvider.select(&audienceMessageShowing), changed));
  watches_.push_back(container.listen(
      stageDisplaySettingsProvider.select([](const StageDisplaySettingsState& s) { return s.stageSettings().showMessage; }),
      changed));
  // The target and counter texts were created empty, and the buttons have no handlers yet; this
  // first pass fills them in.
  rebuild();
  QPointer<Za4TextEditor> field = field_;
  // The focus waits until control returns to the event loop, since the popover is still under
  // construction here and not yet on screen. The guarded pointer covers a field that is deleted
  // before then.
  QTimer::singleShot(0, this, [field] {
    if (field) field->setFocus();
  });
}

Za4MessagePopover::~Za4MessagePopover() = default;

QString Za4MessagePopover::counterText() const { return counter_->text(); }
QString Za4MessagePopover::targetText() const { return target_->text(); }

// Text of spaces alone counts as empty, and with both switches off there is no target, so neither
// case can be shown.
bool Za4MessagePopover::canShow() const { return !field_->text().trimmed().isEmpty() && (stage_ || audience_); }

void Za4MessagePopover::textEdited() {
  const QString text = field_->text();
  // The limit counts the text as typed, outer spaces included. A paste of 85 characters is cut to
  // the first 80; `setText` then emits `textChanged`, and that nested call does the rebuild, so
  // this one returns without its own.
  if (graphemeCount(text) > kMessageMaxCharacters) {
    field_->setText(graphemePrefix(text, kMessageMaxCharacters));  // comes back here once
    return;
  }
  rebuild();
}

void Za4MessagePopover::show() {
  if (!canShow()) return;
  // Outer spaces are dropped only for sending; the field and the counter keep them.
  const QString text = field_->text().trimmed();
  if (stage_) container_.read(productionRuntimeProvider.controller()).showMessage(text, variant_);
  if (audience_) {
    // The audience has two styles here for three tones: warning keeps its own, while info and
    // accent both become standard.
    const auto style = variant_ == RuntimeMessageVariant::warning ? AudienceMessageStylePreset::warning
                                                                 : AudienceMessageStylePreset::standard;
    container_.read(audienceLayerProvider.controller()).showMessage(text, style);
  }
  // Called last, once the chosen targets have the message. An empty callback is allowed.
  if (close_) close_();
}

// What to take down is read from the container, not from the switches. A message put up in an
// earlier opening can therefore be hidden even though the switches are back at their defaults.
// Each target is checked separately, so one that shows nothing is left untouched.
void Za4MessagePopover::hide() {
  if (container_.read(productionRuntimeProvider).message.visible) {
    container_.read(productionRuntimeProvider.controller()).hideMessage();
  }
  if (audienceMessageShowing(container_.read(audienceLayerProvider))) {
    container_.read(audienceLayerProvider.controller()).setMessageVisible(false);
  }
  if (close_) close_();
}

// The single place that writes derived state to the widgets. It can run at any time and as often
// as needed, because it reads everything anew.
void Za4MessagePopover::rebuild() {
  // The warning concerns the stage alone: it needs the stage switch on and the layout's message
  // setting off. Turning the stage switch off removes it without changing the setting.
  const bool stageHides = stage_ && !container_.read(stageDisplaySettingsProvider).stageSettings().showMessage;
  stageWarning_->setVisible(stageHides);
  target_->setText(audience_ ? QStringLiteral("Stage and audience") : QStringLiteral("Stage display"));
  tone_->setSelected(int(variant_));
  counter_->setText(QStringLiteral("%1 / %2").arg(graphemeCount(field_->text())).arg(kMessageMaxCharacters));
  stageSwitch_->setValue(stage_);
  audienceSwitch_->setValue(audience_);
  const bool showing = container_.read(productionRuntimeProvider).message.visible ||
                       audienceMessageShowing(container_.read(audienceLayerProvider));
  // With nothing showing, Hide gets an empty function and a tap has nothing to run. Show is
  // treated the same way below while `canShow()` is false.
  hide_->setOnTap(showing ? std::function<void()>([this] { hide(); }) : std::function<void()>());
  // With both switches off the label falls through to "Show on stage", but `canShow()` is then
  // false and the button gets no handler.
  show_->setLabel(stage_ && audience_ ? QStringLiteral("Show on both")
                  : audience_         ? QStringLiteral("Show on audience")
                                      : QStringLiteral("Show on stage"));
  show_->setOnTap(canShow() ? std::function<void()>([this] { show(); }) : std::function<void()>());
}

}  // namespace tivro

#include "moc_za4_message_popover.cpp"
