/*
 * Builds the stage display settings rows and preview, and keeps them in step with saved state. A
 * preset choice, a reset or a switch calls stageDisplaySettingsProvider's controller and touches
 * no widget itself. The constructor's listeners run rebuild() when settings, clock, booth look or
 * live presentation change, and rebuild() writes the labels, switch values and preview scene from
 * the providers. So data runs one way, from control to controller to state to widget. The preview
 * takes the real stage scene while something is live and previewScene() otherwise.
 */
#include "features/output_management/widgets/za4_stage_display_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/services/output_clock_labels.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/output_management/ui/stage_confidence_layout.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "platform/log/logged_task.h"
#include "state/settings/app_appearance.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr TivroGlyph kResetGlyph = 0xE08A;

using Setter = QCoro::Task<> (StageDisplaySettingsController::*)(bool);

// One switch of the section: value is how rebuild() reads the setting, and set is how the switch's
// handler saves it. Both must name the same setting, or a switch would show one thing and change
// another.
struct ToggleRow {
  // Empty on the rows after the first, so the word "Show" appears once for the whole group.
  const char* label;
  const char* title;
  // Null means no caption; the constructor turns it into an empty optional.
  const char* caption;
  bool StageDisplaySettings::*value;
  Setter set;
};

// Order matters: the constructor appends one toggle per row to toggles_, and rebuild() matches
// toggles_[i] with kToggleRows[i]. A new switch needs just a new row here, placed where it should
// appear.
const ToggleRow kToggleRows[] = {
    {"Show", "Current slide text", nullptr, &StageDisplaySettings::showCurrentSlideText,
     &StageDisplaySettingsController::setShowCurrentSlideText},
    {"", "Next slide text", nullptr, &StageDisplaySettings::showNextSlideText,
     &StageDisplaySettingsController::setShowNextSlideText},
    {"", "Presentation title", nullptr, &StageDisplaySettings::showPresentationTitle,
     &StageDisplaySettingsController::setShowPresentationTitle},
    {"", "Clock", nullptr, &StageDisplaySettings::showClock, &StageDisplaySettingsController::setShowClock},
    {"", "Timer", "Shows only while a timer runs.", &StageDisplaySettings::showTimer,
     &StageDisplaySettingsController::setShowTimer},
    {"", "Labels", "Small labels such as CURRENT and NEXT.", &StageDisplaySettings::showLabels,
     &StageDisplaySettingsController::setShowLabels},
};

// Outside the editor there is no draft: the section shows what is saved.
StageDisplaySettings savedSettings(const StageDisplaySettingsState& state) {
  // While the state holds no settings, a default-built StageDisplaySettings stands in, so the menu
  // and rebuild() need no empty case.
  return state.settings ? *state.settings : StageDisplaySettings{};
}

}  // namespace

QString stageLayoutPresetLabel(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentNext: return QStringLiteral("Current + Next");
    case StageLayoutPreset::currentOnly: return QStringLiteral("Current Only");
    // Presenter leaves the switch for the final return, which also catches an integer cast to a
    // preset that matches no enumerator. Leaving out a default label lets compilers that check
    // enum switches point at a newly added preset.
    case StageLayoutPreset::presenter: break;
  }
  return QStringLiteral("Presenter");
}

QString stageLayoutPresetDescription(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentNext:
      return QStringLiteral("Large current text with the next slide visible beside or below it.");
    case StageLayoutPreset::currentOnly:
      return QStringLiteral("Single large current slide region for simpler confidence view.");
    // Same shape as stageLayoutPresetLabel: presenter and unknown values share the last text, so
    // label and caption agree on the fallback.
    case StageLayoutPreset::presenter: break;
  }
  return QStringLiteral("Current, next, title, and timing details in one presenter layout.");
}

// Preview

StageConfidenceLayoutView::StageConfidenceLayoutView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("za4-stage-preview"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The layout asks heightForWidth() for the height once it has settled the width, which keeps the
  // box at 16:9 as the section is resized.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void StageConfidenceLayoutView::setScene(ManagedOutputScene scene) {
  scene_ = std::move(scene);
  // update() only queues a repaint, so several scenes set before the next paint cost one drawing,
  // of the last scene.
  update();
}

// Multiplying first matters in integer arithmetic, as 9 / 16 alone would be 0. A width of 480
// gives 4320 / 16 = 270, the size hint; a width of 100 gives 56, the fraction being dropped.
int StageConfidenceLayoutView::heightForWidth(int width) const { return width * 9 / 16; }
QSize StageConfidenceLayoutView::sizeHint() const { return {480, 270}; }

void StageConfidenceLayoutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  QPainterPath rounded;
  rounded.addRoundedRect(box, 4, 4);
  // The clip affects only what is drawn after it, so it has to be set before the layout paints, or
  // the scene would fill the corners.
  painter.setClipPath(rounded);
  StageConfidenceLayout::paint(painter, box, scene_, StageConfidenceLayoutMode::preview);
}

// Section

namespace {

// Either value is enough: content can be live without a slide id, and a slide id without content.
bool somethingLive(const PresentationRuntimeState& runtime) {
  return runtime.liveSlideId.has_value() || runtime.liveContent.has_value();
}

}  // namespace

// Everything but the settings, the booth flag and the time is fixed text, so the same arguments
// give the same sample and only the clock moves between rebuilds.
ManagedOutputScene Za4StageDisplaySection::previewScene(const StageDisplaySettings& settings, bool booth,
                                                        qint64 nowMs) {
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.title = QStringLiteral("Sunday Service");
  scene.body = QStringLiteral("Amazing grace, how sweet the sound\nThat saved a wretch like me");
  scene.nextBody = QStringLiteral("Twas grace that taught my heart to fear\nAnd grace my fears relieved");
  scene.statusLabel = QStringLiteral("2/5 \u2022 Verse 2");
  scene.clockLabel = formatOutputClockLabel(nowMs);
  scene.timerLabel = QStringLiteral("04:32");
  scene.overlayVariant = RuntimeMessageVariant::info;
  // Applied before the stageLook fields below, so that the sample's own names, counts and clock
  // win over anything this call writes to them. Moving it to the end could overwrite them.
  applyStageSettings(scene, settings);
  scene.stageLook.currentName = QStringLiteral("Verse 1");
  scene.stageLook.nextName = QStringLiteral("Verse 2");
  // Kept equal to the "2/5" in statusLabel, with slideCount below; change them together.
  scene.stageLook.slideIndex = 2;
  scene.stageLook.slideCount = 5;
  scene.stageLook.clockLabel = formatStageClock(nowMs);
  scene.stageLook.timerName = QStringLiteral("Service");
  scene.stageLook.booth = booth;
  return scene;
}

Za4StageDisplaySection::Za4StageDisplaySection(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      preset_(new Za4PopUpButton(QString())),
      reset_(new Za4Button(QStringLiteral("Reset layout"), Za4ButtonKind::plain, Za4ControlSize::medium)),
      caption_(new Za4TextView(QString(), Za4Type::label, &Za4Colors::text3)),
      sample_(new Za4TextView(QStringLiteral("Sample"), Za4Type::label, &Za4Colors::text3)),
      preview_(new StageConfidenceLayoutView) {
  setObjectName(QStringLiteral("za4-stage-display-section"));
  // The handlers below keep this plain pointer, so the container has to outlive the controls.
  ProviderContainer* c = &container;
  preset_->setObjectName(QStringLiteral("za4-stage-layout-preset"));
  preset_->setSize(Za4ControlSize::medium);
  preset_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  preset_->setOnOpen([c](QWidget* anchor) -> QCoro::Task<> {
    QVariantList values;
    for (StageLayoutPreset preset : kStageLayoutPresets) values.push_back(int(preset));
    // Read when the menu opens, not when the button is built, so the marked entry is the preset
    // saved at that moment. Presets travel through the menu as int inside QVariant and are cast
    // back on the way out.
    const QVariant current(int(savedSettings(c->read(stageDisplaySettingsProvider)).layoutPreset));
    const std::function<QString(const QVariant&)> labelOf = [](const QVariant& v) {
      return stageLayoutPresetLabel(StageLayoutPreset(v.toInt()));
    };
    // Arguments as named locals: GCC 12 can destroy temporaries of an awaited call twice.
    QCoro::Task<std::optional<QVariant>> menu = showZa4PopUpMenu(anchor, values, current, labelOf);
    const std::optional<QVariant> chosen = co_await menu;
    // No choice was made, so nothing is saved.
    if (!chosen) co_return;
    // The button's label is not set here. It changes when the new settings reach rebuild(), so a
    // save that fails leaves the old preset showing.
    runLogged(c->read(stageDisplaySettingsProvider.controller()).setLayoutPreset(StageLayoutPreset(chosen->toInt())),
              QStringLiteral("stageSettings.presetFailed"));
  });
  reset_->setObjectName(QStringLiteral("za4-stage-layout-reset"));
  reset_->setIcon(kResetGlyph);
  reset_->setOnTap([c] {
    runLogged(c->read(stageDisplaySettingsProvider.controller()).resetLayout(), QStringLiteral("stageSettings.resetFailed"));
  });
  caption_->setWrap(true);

  auto* control = new QWidget;
  auto* controlColumn = new QVBoxLayout(control);
  controlColumn->setContentsMargins(0, 0, 0, 0);
  controlColumn->setSpacing(4);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(preset_);
  buttons->addWidget(reset_);
  buttons->addStretch();
  controlColumn->addLayout(buttons);
  controlColumn->addWidget(caption_);

  QList<QWidget*> rows{new Za4FormRow(QStringLiteral("Layout"), control)};
  for (const ToggleRow& row : kToggleRows) {
    const Setter set = row.set;
    auto* toggle = new Za4FormToggle(
        QString::fromUtf8(row.label), QString::fromUtf8(row.title), true,
        [c, set](bool on) {
          // The controller is looked up at each flip, and the row's member function is called on
          // it through the pointer captured in set.
          runLogged((c->read(stageDisplaySettingsProvider.controller()).*set)(on),
                    QStringLiteral("stageSettings.toggleFailed"));
        },
        row.caption ? std::optional<QString>(QString::fromUtf8(row.caption)) : std::nullopt);
    // Appended in table order, which rebuild() relies on.
    toggles_.push_back(toggle);
    rows.push_back(toggle);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  column->addWidget(new Za4SettingsSection(QStringLiteral("Stage display"), rows));
  auto* previewBox = new QWidget;
  auto* previewColumn = new QVBoxLayout(previewBox);
  previewColumn->setContentsMargins(12, 12, 12, 12);
  sample_->setObjectName(QStringLiteral("za4-stage-preview-sample"));
  previewColumn->addWidget(sample_);
  previewColumn->addWidget(preview_);
  column->addWidget(new Za4SettingsSection(QStringLiteral("Stage preview"), {previewBox}));

  // The parameter is generic because the four providers below hand over different types. The value
  // itself is ignored, since rebuild() reads all it needs afresh.
  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(stageDisplaySettingsProvider.select(
                                          [](const StageDisplaySettingsState& s) { return s.settings; }),
                                      changed));
  // Only nowMs is picked out of the production state: it drives the sample's two clock labels.
  watches_.push_back(container.listen(
      productionRuntimeProvider.select([](const ProductionRuntimeState& s) { return s.nowMs; }), changed));
  watches_.push_back(container.listen(
      effectiveAppearanceProvider.select([](const AppearanceSettings& a) { return a.booth; }), changed));
  // Watched whole, without a select, because a change of the live slide or content can switch the
  // preview between sample and real scene.
  watches_.push_back(container.listen(presentationRuntimeProvider, changed));
  // Gives the preset label, caption, switches and preview their first values. It has to follow the
  // loop above, as rebuild() only reaches switches already in toggles_.
  rebuild();
}

Za4StageDisplaySection::~Za4StageDisplaySection() = default;

QString Za4StageDisplaySection::captionText() const { return caption_->text(); }

void Za4StageDisplaySection::rebuild() {
  const StageDisplaySettings settings = savedSettings(container_.read(stageDisplaySettingsProvider));
  preset_->setLabel(stageLayoutPresetLabel(settings.layoutPreset));
  caption_->setText(stageLayoutPresetDescription(settings.layoutPreset));
  for (qsizetype i = 0; i < toggles_.size(); ++i) toggles_[i]->setValue(settings.*(kToggleRows[i].value));
  // While something is live the preview is what the stage output shows; the sample content only
  // stands in when nothing is, and says so.
  const bool live = somethingLive(container_.read(presentationRuntimeProvider));
  // This hidden flag is also the record of which content is shown; showsSample() reads it back.
  sample_->setVisible(!live);
  if (live) {
    preview_->setScene(container_.read(stageOutputSceneProvider));
    // The sample needs the booth look and the time, the live scene does not, so both reads are
    // skipped.
    return;
  }
  const bool booth = container_.read(effectiveAppearanceProvider).booth;
  preview_->setScene(previewScene(settings, booth, container_.read(productionRuntimeProvider).nowMs));
}

// isHidden() reports only the explicit setVisible() above. isVisible() would also be false
// whenever the section or its window is not on screen, and would give a wrong answer then.
bool Za4StageDisplaySection::showsSample() const { return !sample_->isHidden(); }

}  // namespace tivro

#include "moc_za4_stage_display_section.cpp"
