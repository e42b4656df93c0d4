/*
 * Builds a settings page whose controls save through controllers and are redrawn from the
 * providers those controllers feed. A control's change goes out through runSetupChange; when the
 * stored value changes, a provider listener calls present(), which updates or rebuilds only what
 * differs from what is shown. The song sections card follows the same loop through callbacks, so
 * it changes its preset list only when the page hands one back. Its recolouring is a separate
 * coroutine that counts, asks, then applies, and it checks after each wait that the card still
 * exists.
 */
#include "features/settings/ui/za4_presentation_page.h"
#include "state/settings/settings_keys.h"

#include "features/service_transport/state/live_on_select_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "features/songs/models/section_presets.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tivro {
namespace {

constexpr quint32 kNewSectionColor = 0xFF5B6475;
// Tied to the slider's limits: 2000 - 120 = 1880, and 1880 / 47 = 40. If either limit moves, this
// count has to move with it or the steps stop being whole multiples of 40.
constexpr int kDurationDivisions = 47;  // 40 ms a step
constexpr TivroGlyph kRemoveGlyph = TivroIcons::minus;
const QString kSaveFailed = QStringLiteral("The presentation settings could not be saved.");
const QString kReadFailedStatus = QStringLiteral("Couldn't read the library. Nothing was changed.");

QString n(int value) { return QString::number(value); }

// A form row whose content runs left to right.
QWidget* line(const QList<QWidget*>& parts, int stretchAt = -1, int spacing = 8) {
  // The holder starts without a parent, and the layout reparents the parts to it. Whoever receives
  // the holder must therefore put it into a row, which then owns the whole group.
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (int i = 0; i < parts.size(); ++i) row->addWidget(parts[i], i == stretchAt ? 1 : 0);
  // Past the end, a spacer takes the room while the stretching part is hidden, so the rest
  // stays on the left.
  row->addStretch(stretchAt < 0 ? 1 : 0);
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return holder;
}

}  // namespace

// Shows the clamped duration, not the stored one, so a stored 5000 reads "2000 ms". A cut ignores
// its duration here, though the number stays in the settings.
QString transitionDurationLabel(const PresentationTransition& transition) {
  if (transition.type == PresentationTransitionType::cut) return QStringLiteral("Instant");
  return QString::number(transition.clampedDurationMs()) + QStringLiteral(" ms");
}

// Doesn't look at readFailed, so the caller has to test that first: counts of zero after a failed
// read would otherwise pass for "nothing to change".
std::optional<QString> sectionRecolourQuestion(const SectionRecolourCounts& counts) {
  if (counts.sectionsUpdated == 0 && counts.presetsUpdated == 0) return std::nullopt;
  QString message;
  // Sections lead and presets are an added sentence. With 12 sections in 3 songs and 2 presets
  // both sentences appear; with 0 sections and 2 presets only the preset question below is asked.
  if (counts.sectionsUpdated > 0) {
    message = n(counts.sectionsUpdated) + QStringLiteral(" sections in ") + n(counts.songsUpdated) +
              QStringLiteral(" songs still use the old red Chorus or green Tag colour. Change them to the new colours?");
    if (counts.presetsUpdated > 0) message += QStringLiteral(" Your saved section presets will be updated too.");
  } else {
    message = QStringLiteral(
        "Your saved section presets still use the old red Chorus or green Tag colour. Change them to the new "
        "colours?");
  }
  return message;
}

QString sectionRecolourDoneStatus(const SectionRecolourCounts& counts) {
  if (counts.readFailed) return kReadFailedStatus;
  QString text = QStringLiteral("Updated ") + n(counts.sectionsUpdated) + QStringLiteral(" sections in ") +
                 n(counts.songsUpdated) + QStringLiteral(" songs");
  // Presets extend the sentence when sections were updated too, and replace it otherwise, which
  // avoids "0 sections in 0 songs". 12 sections, 3 songs, 2 presets and 1 failure give "Updated 12
  // sections in 3 songs and 2 saved section presets, 1 could not be updated".
  if (counts.presetsUpdated > 0) {
    if (counts.sectionsUpdated > 0)
      text += QStringLiteral(" and ") + n(counts.presetsUpdated) + QStringLiteral(" saved section presets");
    else
      text = QStringLiteral("Updated ") + n(counts.presetsUpdated) + QStringLiteral(" saved section presets");
  }
  if (counts.failures >= 1) text += QStringLiteral(", ") + n(counts.failures) + QStringLiteral(" could not be updated");
  return text;
}

// Song sections

SongSectionsSection::SongSectionsSection(ProviderContainer& container, bool copyright,
                                         std::vector<SongSectionPreset> presets, Handlers handlers, QWidget* parent)
    : Za4Widget(parent), container_(container), presets_(std::move(presets)), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("za4-song-sections"));
  copyright_ = new Za4FormToggle(
      QStringLiteral("Copyright"), QStringLiteral("Show copyright on last slide"), copyright,
      [this](bool on) {
        // Each handler may be left unset, and calling an empty std::function throws, hence the
        // test before every call.
        if (handlers_.copyrightChanged) handlers_.copyrightChanged(on);
      },
      QStringLiteral("The song's year, publisher and CCLI number, small along the bottom of its last slide."));
  copyright_->setObjectName(QStringLiteral("za4-song-copyright"));

  rows_ = new SetupSlot;
  // Reads presets_, which the initializer list has already filled. Later lists replace this
  // content inside the same slot, so the rest of the card stays in place.
  rows_->setContent(buildPresetRows());

  auto* add = new Za4Button(QStringLiteral("Add section"), Za4ButtonKind::gray, Za4ControlSize::small);
  add->setObjectName(QStringLiteral("za4-section-preset-add"));
  add->setOnTap([this] {
    edit([](std::vector<SongSectionPreset>& list) {
      // The number is the length of the list plus one: with six presets the new one is "Section
      // 7".
      list.push_back({QStringLiteral("Section ") + QString::number(list.size() + 1), kNewSectionColor});
    });
  });
  auto* reset = new Za4Button(QStringLiteral("Reset to defaults"), Za4ButtonKind::gray, Za4ControlSize::small);
  reset->setObjectName(QStringLiteral("za4-section-preset-reset"));
  // Goes to its own handler instead of edit(), because resetting clears the stored list while an
  // edit stores a full one.
  reset->setOnTap([this] {
    if (handlers_.reset) handlers_.reset();
  });
  auto* buttons = new Za4FormRow(QString(), line({add, reset}));

  recolour_ = new Za4Button(QStringLiteral("Update old default colours…"), Za4ButtonKind::gray, Za4ControlSize::small);
  recolour_->setObjectName(QStringLiteral("za4-section-recolour"));
  recolour_->setOnTap([this] { recolour(); });
  statusView_ = new Za4TextView(QString(), Za4Type::label, &Za4Colors::text2);
  statusView_->setWrap(true);
  QSizePolicy statusPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Wrapped text grows taller as it gets narrower. This flag tells the layout that the height
  // depends on the width, so a long status gets room for its extra lines.
  statusPolicy.setHeightForWidth(true);
  statusView_->setSizePolicy(statusPolicy);
  statusView_->hide();
  auto* recolourRow = new Za4FormRow(QString(), line({recolour_, statusView_}, 1, 10));

  auto* section = new Za4SettingsSection(QStringLiteral("Song sections"), {copyright_, rows_, buttons, recolourRow}, this);
  section->setFooter(QStringLiteral("New sections named like these take their colour; \"Verse 2\" follows \"Verse\"."));
  section_ = section;
  QSizePolicy own(QSizePolicy::Expanding, QSizePolicy::Preferred);
  own.setHeightForWidth(true);
  setSizePolicy(own);
}

void SongSectionsSection::setCopyright(bool on) { copyright_->setValue(on); }

void SongSectionsSection::setPresets(std::vector<SongSectionPreset> presets) {
  // The page calls this for every settings change, including a moved duration slider. Stopping
  // here on an equal list leaves the rows, and any text being typed in them, alone.
  if (presets == presets_) return;
  presets_ = std::move(presets);
  // A renamed or recoloured preset keeps its row, so the focus stays in the field just saved.
  const bool sameRows = presetRows_.size() == presets_.size() &&
                        std::all_of(presetRows_.begin(), presetRows_.end(), [](const PresetRow& r) { return r.name && r.well && r.remove; });
  // Renaming one of six presets lands here and refills all six rows. Adding a seventh, or removing
  // one, changes the count and rebuilds instead. Refilling is valid because the row callbacks hold
  // positions, and those still match.
  if (sameRows) {
    for (size_t i = 0; i < presets_.size(); ++i) {
      presetRows_[i].name->setValue(presets_[i].name);
      presetRows_[i].well->setColor(presets_[i].color);
      presetRows_[i].remove->setLabel(QStringLiteral("Remove ") + presets_[i].name);
    }
    return;
  }
  rows_->setContent(buildPresetRows());
  // This widget has no layout of its own, so its parent must be told that a different number of
  // rows changes the height.
  updateGeometry();
}

QWidget* SongSectionsSection::buildPresetRows() {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // Must be emptied before the loop, since setPresets() relies on entry i here being the row of
  // presets_[i].
  presetRows_.clear();
  for (size_t i = 0; i < presets_.size(); ++i) {
    const SongSectionPreset preset = presets_[i];
    auto* name = new Za4CommitField(preset.name);
    name->setFieldKey(QStringLiteral("za4-section-preset-name-") + QString::number(i));
    // The callback keeps the row's position, not its name, so two presets with the same name stay
    // distinct. The position is looked up in the current list when the edit runs.
    name->setOnCommit([this, i](const QString& text) {
      const QString trimmed = text.trimmed();
      // A blank name is dropped without saving, so the stored preset keeps its name.
      if (trimmed.isEmpty()) return;
      edit([i, trimmed](std::vector<SongSectionPreset>& list) {
        if (i < list.size()) list[i].name = trimmed;
      });
    });
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* well = new Za4ColorWell(preset.color, preset.name + QStringLiteral(" colour"));
    well->setSwatchOnly(true);
    well->setCompact(true);
    well->setSwatches(sectionColorSwatches());
    well->setOnChanged([this, i](quint32 color) {
      edit([i, color](std::vector<SongSectionPreset>& list) {
        if (i < list.size()) list[i].color = color;
      });
    });
    auto* remove = new Za4IconButton(kRemoveGlyph, QStringLiteral("Remove ") + preset.name, Za4ControlSize::small);
    remove->setOnTap([this, i] {
      edit([i](std::vector<SongSectionPreset>& list) {
        // The bounds test covers a callback from a row whose position no longer exists, for
        // example row 5 after the list has shrunk to five entries. The edit then leaves the list
        // as it was.
        if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      });
    });
    presetRows_.push_back({name, well, remove});
    // Only the first row carries the "Sections" label; the others pass an empty one, so the group
    // reads as a single labelled block.
    auto* row = new Za4FormRow(i == 0 ? QStringLiteral("Sections") : QString(), line({name, well, remove}, 0));
    row->setObjectName(QStringLiteral("za4-section-preset-") + QString::number(i));
    column->addWidget(row);
  }
  return holder;
}

// Changes a copy and leaves presets_ untouched until the saved list returns through setPresets().
// Writing to presets_ here would make that call see an equal list and return early, so an added
// section would never get its row.
void SongSectionsSection::edit(const std::function<void(std::vector<SongSectionPreset>&)>& change) {
  // The whole list goes, so editing the built-in presets saves them from then on.
  std::vector<SongSectionPreset> next = presets_;
  change(next);
  if (handlers_.presetsChanged) handlers_.presetsChanged(std::move(next));
}

void SongSectionsSection::setBusy(bool busy) {
  // The flag is needed besides removing the button's handler, because recolour() is public and can
  // be called without the button.
  busy_ = busy;
  if (busy) recolour_->setOnTap(nullptr);
  else recolour_->setOnTap([this] { recolour(); });
}

void SongSectionsSection::setStatus(std::optional<QString> status) {
  status_ = std::move(status);
  statusView_->setText(status_.value_or(QString()));
  statusView_->setVisible(status_.has_value());
  // The status label appears, disappears and wraps, so the card's height may have changed.
  updateGeometry();
}

void SongSectionsSection::recolour() {
  if (busy_) return;
  // Set before the task starts, so a second call made during the first wait returns at once. The
  // old status is cleared here too, which means a run the user cancels ends with no message.
  setBusy(true);
  setStatus(std::nullopt);
  runLogged(run(), QStringLiteral("songSections.recolourFailed"));
}

QCoro::Task<> SongSectionsSection::run() {
  // The card can be destroyed while the coroutine is suspended. This pointer turns null when that
  // happens, so it is tested after each wait before any member is used.
  QPointer<SongSectionsSection> self(this);
  // Held as a local shared pointer, so the service outlives the waits even if the card doesn't.
  const std::shared_ptr<SectionRecolourService> service = container_.read(sectionRecolourServiceProvider);
  std::optional<QString> status;
  try {
    // Only counts, so the user can be asked with real numbers before anything is written.
    const SectionRecolourCounts counts = co_await service->count();
    if (!self) co_return;
    const std::optional<QString> question = sectionRecolourQuestion(counts);
    // Tested before the question, so an unreadable library isn't reported as "Nothing to update".
    if (counts.readFailed) {
      status = kReadFailedStatus;
    } else if (!question) {
      status = QStringLiteral("Nothing to update");
    } else {
      Za4AlertDialogParams params{.title = QStringLiteral("Update old default colours"), .message = *question};
      params.maxWidth = 420;
      auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray, Za4ControlSize::medium);
      auto* confirm = new Za4Button(QStringLiteral("Update colours"), Za4ButtonKind::prominent, Za4ControlSize::medium);
      auto* card = new Za4AlertDialog(params, nullptr, {cancel, confirm});
      // The route is looked up when the button is tapped, because the card belongs to one only
      // after the dialog has been opened below. The popped bool is what the wait on the route's
      // result receives.
      cancel->setOnTap([card] { Za4Route::of(card)->pop(std::any(false)); });
      confirm->setOnTap([card] { Za4Route::of(card)->pop(std::any(true)); });
      Za4Route* route = za4OpenDialog(this, card, {});
      // Stays false if no route was opened or the dialog closes without a bool, so colours are
      // changed only after an explicit confirmation.
      bool yes = false;
      if (route) {
        const std::optional<std::any> outcome = co_await route->result();
        yes = za4RouteValue<bool>(outcome).value_or(false);
      }
      if (!self) co_return;
      if (yes) {
        const SectionRecolourCounts done = co_await service->apply();
        if (!self) co_return;
        status = sectionRecolourDoneStatus(done);
      }
    }
  } catch (const std::exception& error) {
    // Failures are turned into a status instead of leaving the coroutine. Control then reaches the
    // common ending, which makes the button usable again.
    logWarning(QStringLiteral("songSections.recolourFailed"), {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    status = QStringLiteral("Couldn't update the colours");
  } catch (...) {
    status = QStringLiteral("Couldn't update the colours");
  }
  if (!self) co_return;
  // Empty after a cancelled dialog, in which case the status stays cleared.
  if (status) setStatus(status);
  setBusy(false);
}

int SongSectionsSection::heightForWidth(int width) const { return section_->heightForWidth(width); }
QSize SongSectionsSection::sizeHint() const { return section_->sizeHint(); }

void SongSectionsSection::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // There is no layout here, so the section is stretched over the card by hand; the two size
  // methods above forward to it for the same reason.
  section_->setGeometry(rect());
}

// Page

Za4PresentationPage::Za4PresentationPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-presentation-page"));
  // The callbacks below keep this pointer and the page keeps a reference, so the container must
  // outlive the page.
  ProviderContainer* c = &container;
  const PresentationSettings settings = container.read(presentationSettingsProvider).settings;

  // The slots start empty and get their controls from the first present() call at the end of the
  // setup.
  picker_ = new SetupSlot;
  duration_ = new SetupSlot;
  auto* transitions = new Za4SettingsSection(QStringLiteral("New presentations"), {picker_, duration_});
  transitions->setFooter(QStringLiteral(
      "New and generated presentations start with this transition. You can change it per presentation."));
  fonts_ = new SetupSlot;
  playback_ = new SetupSlot;

  SongSectionsSection::Handlers handlers;
  handlers.copyrightChanged = [this, c](bool on) {
    runSetupChange(this, *c, c->read(presentationSettingsProvider.controller()).setShowSongCopyright(on), kSaveFailed);
  };
  handlers.presetsChanged = [this, c](std::vector<SongSectionPreset> presets) {
    runSetupChange(this, *c, c->read(presentationSettingsProvider.controller()).setSectionPresets(std::move(presets)),
                   kSaveFailed);
  };
  handlers.reset = [this, c] {
    // Passing no list removes the user's own presets; sectionPresetsInForce() then decides what
    // the card shows.
    runSetupChange(this, *c, c->read(presentationSettingsProvider.controller()).setSectionPresets(std::nullopt),
                   kSaveFailed);
  };
  songs_ = new SongSectionsSection(container, settings.showSongCopyright, sectionPresetsInForce(settings),
                                   std::move(handlers));

  auto* guarded = new SetupReadGuard(container, {kPresentationSettingsKey},
                                     QStringLiteral("the presentation settings"), transitions, {fonts_, songs_});
  auto* playback = new SetupReadGuard(container, {QString::fromLatin1(kLiveOnSelectKey)},
                                      QStringLiteral("the playback setting"), playback_);
  page_ = new Za4SettingsPage({guarded, fonts_, playback, songs_}, 720, this);
  // Fills the slots once before listening, so the page has content without waiting for a change.
  present(settings, container.read(liveOnSelectProvider));

  // Each listener receives only its own value and reads the other from the container, so present()
  // gets a complete pair whichever one changed.
  watches_.push_back(container.listen(presentationSettingsProvider, [this](const PresentationSettingsState& s) {
    present(s.settings, container_.read(liveOnSelectProvider));
  }));
  watches_.push_back(container.listen(liveOnSelectProvider, [this](const bool& live) {
    present(container_.read(presentationSettingsProvider).settings, live);
  }));
}

Za4PresentationPage::~Za4PresentationPage() = default;

void Za4PresentationPage::present(const PresentationSettings& settings, bool liveOnSelect) {
  rebuildTransition(settings.defaultTransition);
  // The shown value is an optional that starts empty and so differs from both true and false. The
  // first call therefore builds the section, and later calls rebuild it only when the value flips.
  if (shownFonts_ != settings.includeSystemFonts) rebuildFonts(settings.includeSystemFonts);
  if (shownLive_ != liveOnSelect) rebuildPlayback(liveOnSelect);
  songs_->setCopyright(settings.showSongCopyright);
  songs_->setPresets(sectionPresetsInForce(settings));
}

void Za4PresentationPage::saveTransition(PresentationTransitionType type, qint64 durationMs) {
  auto& controller = container_.read(presentationSettingsProvider.controller());
  // Starts from the current settings and replaces one field, so saving a transition doesn't
  // overwrite the fonts or song choices with old values.
  PresentationSettings next = container_.read(presentationSettingsProvider).settings;
  next.defaultTransition = {type, durationMs};
  runSetupChange(this, container_, controller.saveSettings(next), kSaveFailed);
}

void Za4PresentationPage::rebuildTransition(const PresentationTransition& transition) {
  // A new picker is made only when the type differs from the one shown, so duration changes leave
  // it alone.
  if (shownType_ != transition.type) {
    shownType_ = transition.type;
    QVariantList values;
    for (const TransitionKind& kind : kTransitionKinds) values << static_cast<int>(kind.type);
    auto* picker = new Za4FormPicker(
        QStringLiteral("Transition"), QVariant(static_cast<int>(transition.type)), values,
        [](const QVariant& v) { return presentationTransitionTypeLabel(static_cast<PresentationTransitionType>(v.toInt())); },
        [this](const QVariant& v) {
          // Passes on the stored duration unclamped and unchanged. Choosing a cut and then another
          // type brings back the earlier duration, for example 600 ms.
          saveTransition(static_cast<PresentationTransitionType>(v.toInt()),
                         container_.read(presentationSettingsProvider).settings.defaultTransition.durationMs);
        });
    picker->setButtonKey(QStringLiteral("za4-default-transition"));
    picker->setPlaceholder(QStringLiteral("Choose…"));
    picker_->setContent(picker);
  }

  const bool cut = transition.type == PresentationTransitionType::cut;
  const double shown = static_cast<double>(transition.clampedDurationMs());
  // The row depends only on whether the type is a cut. Switching between two other types keeps the
  // same slider, while moving to or from a cut replaces it, along with slider_ and durationValue_,
  // which must always point into the row on show.
  if (shownCut_ != cut) {
    shownCut_ = cut;
    slider_ = new Za4Slider(shown, kMinTransitionDurationMs, kMaxTransitionDurationMs, Za4SliderStyle::kit);
    slider_->setObjectName(QStringLiteral("za4-default-transition-duration"));
    slider_->setDivisions(kDurationDivisions);
    // For a cut the slider gets no change handler, so moving it saves nothing.
    if (!cut) {
      slider_->setOnChanged([this](double value) {
        const qint64 ms = std::llround(value);
        // Read at the time of the change, since this slider survives a switch between types other
        // than cut. A type captured when the row was built could be out of date and would undo
        // that switch.
        const PresentationTransitionType type = container_.read(presentationSettingsProvider).settings.defaultTransition.type;
        slider_->setValue(static_cast<double>(ms));  // the thumb follows the drag
        durationValue_->setText(transitionDurationLabel({type, ms}));
        saveTransition(type, ms);
      });
    }
    Za4TextStyle figures = Za4Type::body;
    figures.tabularFigures = true;
    durationValue_ = new Za4TextView(transitionDurationLabel(transition), figures, &Za4Colors::text2);
    durationValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width and equal-width digits keep the slider from shifting as the text grows, for
    // example from "960 ms" to "1000 ms".
    durationValue_->setFixedWidth(64);
    auto* holder = line({slider_, durationValue_}, 0, 10);
    duration_->setContent(new Za4FormRow(
        QStringLiteral("Duration"), holder,
        cut ? std::optional<QString>(QStringLiteral("Cut is instant, so duration does not apply.")) : std::nullopt));
    return;
  }
  // Each drag step saves, and the save comes back through present() to this point. Setting the
  // thumb from a stored value that lags behind would pull it away from the pointer.
  if (slider_->isDragging()) return;  // the drag shows its own value
  slider_->setValue(shown);
  durationValue_->setText(transitionDurationLabel(transition));
}

void Za4PresentationPage::rebuildFonts(bool on) {
  // The caption is chosen when the toggle is built, so a flipped value needs a new section, and
  // the recorded value keeps present() from repeating the work.
  shownFonts_ = on;
  ProviderContainer* c = &container_;
  auto* toggle = new Za4FormToggle(
      QStringLiteral("Editor"), QStringLiteral("Include installed fonts"), on,
      [this, c](bool value) {
        runSetupChange(this, *c, c->read(presentationSettingsProvider.controller()).setIncludeSystemFonts(value),
                       kSaveFailed);
      },
      on ? QStringLiteral("Bundled VOV fonts and the fonts installed on this computer are available.")
         : QStringLiteral("Only the bundled VOV fonts are available."));
  toggle->setObjectName(QStringLiteral("za4-include-system-fonts"));
  fonts_->setContent(new Za4SettingsSection(QStringLiteral("Fonts"), {toggle}));
}

void Za4PresentationPage::rebuildPlayback(bool on) {
  shownLive_ = on;
  ProviderContainer* c = &container_;
  auto* toggle = new Za4FormToggle(
      QStringLiteral("Click"), QStringLiteral("Live on select"), on,
      [this, c](bool value) {
        // This setting has its own controller and provider, separate from the presentation
        // settings, and so its own failure message.
        runSetupChange(this, *c, c->read(liveOnSelectProvider.controller()).setEnabled(value),
                       QStringLiteral("Live on select could not be saved."));
      },
      on ? QStringLiteral("Clicking a slide sends it straight to Audience.")
         : QStringLiteral("Clicking a slide shows it in Preview; take it live yourself."));
  toggle->setObjectName(QStringLiteral("za4-live-on-select"));
  playback_->setContent(new Za4SettingsSection(QStringLiteral("Playback"), {toggle}));
}

QString Za4PresentationPage::durationText() const { return durationValue_ ? durationValue_->text() : QString(); }

QString Za4PresentationPage::durationCaption() const {
  QWidget* row = duration_->content();
  if (!row) return {};
  // Finds the caption by elimination: the text that is neither the value label nor "Duration".
  // That literal must match the label given to the row in rebuildTransition(). A cut yields its
  // explanation, other types an empty string.
  for (Za4TextView* view : row->findChildren<Za4TextView*>())
    if (view != durationValue_ && view->text() != QLatin1String("Duration")) return view->text();
  return {};
}

void Za4PresentationPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_presentation_page.cpp"
