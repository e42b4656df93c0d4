/*
 * Fills a gallery page with choice controls and a sample settings form. The segmented controls,
 * tabs and enabled switches write a reported change back to themselves, and the pop-up buttons do
 * so through a coroutine that waits for the menu, so the page keeps no state of its own. The
 * choice rows and form fields have handlers that do nothing, or none at all. Rows and sections are
 * built first and then handed to the card or page that holds them.
 */
#include <QPointer>

#include "ui/gallery/gallery_pages.h"
#include "ui/za4/za4_choice_card.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_views.h"

namespace tivro::gallery {

namespace {

// Opens the menu of values and shows the one chosen on the button.
QCoro::Task<> pickInto(Za4PopUpButton* button, QStringList values) {
  // The values came in by copy, so they and this list live in the coroutine's frame while the menu
  // is open.
  QVariantList list;
  for (const QString& v : values) list << v;
  // Must be taken before the wait: the button may be deleted while the menu is open, and the raw
  // pointer would not show it.
  QPointer<Za4PopUpButton> guard(button);
  const auto chosen = co_await showZa4PopUpMenu(button, list, button->label(), [](const QVariant& v) { return v.toString(); });
  // Two things can be missing after the wait: the button, if it was destroyed, and the choice, if
  // none was made. In either case no label is changed.
  if (guard && chosen) guard->setLabel(chosen->toString());
}

}  // namespace

void buildFormsPage(QVBoxLayout* v, const Za4Theme& theme) {
  auto* choice = section(v, "Choice controls");
  auto* r1 = row(choice, 12);
  auto* seg = new Za4SegmentedControl({{0, "Slides", nullptr, std::nullopt, 24, false},
                                       {1, "Media", nullptr, std::nullopt, 1204, false},
                                       {2, "Audio", nullptr, std::nullopt, std::nullopt, true}},
                                      1);
  // Puts the reported value back on the control that reported it. Values are the numbers that open
  // the entries, so Audio reports 2.
  seg->setOnChanged([seg](const QVariant& v) { seg->setSelected(v); });
  r1->addWidget(seg);
  auto* small = new Za4SegmentedControl({{0, "Grid", nullptr, TivroIcons::layout, std::nullopt, false},
                                         {1, "List", nullptr, TivroIcons::textBox, std::nullopt, false}},
                                        0);
  small->setSize(Za4ControlSize::small);
  small->setGap(4);
  small->setOnChanged([small](const QVariant& v) { small->setSelected(v); });
  r1->addWidget(small);
  r1->addStretch(1);
  auto* r2 = row(choice, 12);
  auto* pages = new Za4PageTabs({{0, "Show"}, {1, "Scripture"}, {2, "Media"}, {3, "Setup"}}, 0);
  pages->setOnChanged([pages](const QVariant& v) { pages->setSelected(v); });
  r2->addWidget(pages);
  r2->addStretch(1);
  auto* r3 = row(choice, 14);
  // Pairs of on and enabled, covering all four combinations. A switch counts as disabled here by
  // getting no change handler.
  for (auto [on, enabled] : {std::pair{true, true}, std::pair{false, true}, std::pair{true, false},
                             std::pair{false, false}}) {
    auto* sw = new Za4Switch(on);
    if (enabled) sw->setOnChanged([sw](bool value) { sw->setValue(value); });
    r3->addWidget(sw, 0, Qt::AlignVCenter);
  }
  r3->addStretch(1);
  auto* r4 = row(choice, 10);
  auto* pop = new Za4PopUpButton("Fade");
  // The lambda is not a coroutine itself; it passes the pointer on by value and returns the task.
  // Nothing after the wait therefore reads the lambda's capture.
  pop->setOnOpen([pop](QWidget*) { return pickInto(pop, {"Cut", "Fade", "Dissolve", "Slide left", "Slide right"}); });
  r4->addWidget(pop, 0, Qt::AlignVCenter);
  auto* popSmall = new Za4PopUpButton("1080p");
  popSmall->setSize(Za4ControlSize::small);
  popSmall->setIcon(TivroIcons::stage);
  popSmall->setOnOpen([popSmall](QWidget*) { return pickInto(popSmall, {"1080p", "720p", "540p"}); });
  r4->addWidget(popSmall, 0, Qt::AlignVCenter);
  auto* popMini = new Za4PopUpButton("All");
  popMini->setSize(Za4ControlSize::mini);
  popMini->setCompact(true);
  popMini->setOnOpen([popMini](QWidget*) {
    return pickInto(popMini, {"All", "Songs", "Scripture", "Slides", "Media", "Audio", "Countdowns", "Announcements", "Other"});
  });
  r4->addWidget(popMini, 0, Qt::AlignVCenter);
  // Has no open handler, unlike the three before it, and so stands for the disabled state.
  r4->addWidget(new Za4PopUpButton("Disabled"), 0, Qt::AlignVCenter);
  r4->addStretch(1);
  // A layout of its own insets the card by 12 pixels left and right; it joins the section once the
  // card is in it.
  auto* cardBox = new QVBoxLayout;
  cardBox->setContentsMargins(12, 4, 12, 0);
  // The selected row is fixed by the flags passed here, as the tap handlers do not move it.
  auto* fast = new Za4ChoiceRow("Automatic", "Let the system pick the graphics adapter.", true);
  fast->setOnTap([] {});
  auto* power = new Za4ChoiceRow("Power saving", "Use the integrated adapter; longer battery life.", false);
  power->setOnTap([] {});
  auto* perf = new Za4ChoiceRow("High performance", "Use the discrete adapter for outputs.", false);
  perf->setOnTap([] {});
  auto* test = new Za4Button("Test", Za4ButtonKind::gray, Za4ControlSize::small);
  test->setOnTap([] {});
  // The button sits inside a row that can be tapped too, and has a tap handler separate from the
  // row's.
  perf->setTrailing(test);
  // Left without a tap handler to show an unavailable choice.
  auto* off = new Za4ChoiceRow("Software", "Not available on this computer.", false);
  cardBox->addWidget(new Za4ChoiceCard({fast, power, perf, off}, "Graphics adapter"));
  choice->addLayout(cardBox);

  // A settings page as the setup workspace lays it out.
  auto* form = section(v, "Settings form");
  auto* name = new Za4FormValue("Sunday Morning · Main hall", true);
  auto* version = new Za4FormValue("1.0.4+5", false, theme.color(&Za4Colors::text2));
  auto* live = new Za4FormToggle("Live on select", "Send a slide live as soon as it is clicked", true, [](bool) {},
                                 "Otherwise clicking previews the slide and GO sends it.");
  const QVariantList resolutions{1080, 720, 540};
  // Values stay plain numbers and the formatter makes their text, so 1080 reads 1080p. The
  // starting value is one of those listed.
  auto* ndi = new Za4FormPicker("Resolution", 1080, resolutions,
                                [](const QVariant& v) { return QStringLiteral("%1p").arg(v.toInt()); },
                                [](const QVariant&) {}, "Frames sent to the network output.");
  auto* general = new Za4SettingsSection(QString("General"), {new Za4FormRow("Library", name), live, ndi});
  auto* add = new Za4Button("Add", Za4ButtonKind::plain, Za4ControlSize::small);
  add->setOnTap([] {});
  general->setTrailing(add);
  general->setFooter(QString("Changes apply to the outputs at once."));
  // The picker gets no value, no choices and null callbacks, showing the control with nothing to
  // pick.
  auto* about = new Za4SettingsSection(QString("About"), {new Za4FormRow("Version", version),
                                                          new Za4FormPicker("Update channel", std::nullopt, {},
                                                                            nullptr, nullptr)});
  // No title is passed, so this section shows the untitled form.
  auto* panel = new Za4SettingsSection(std::nullopt, {new Za4ToggleRow("Show grid", "Snap layers to a 10 px grid", true, [](bool) {}),
                                                      new Za4ToggleRow("Safe area", "Outline the title-safe area", false, [](bool) {})});
  auto* page = new Za4SettingsPage({general, about, panel}, 720);
  // Keeps the surrounding layout from squeezing the page below 560 pixels.
  page->setMinimumHeight(560);
  form->addWidget(page);
}

}  // namespace tivro::gallery
