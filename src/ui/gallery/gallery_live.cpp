/*
 * Fills one gallery column with live-show controls held in chosen states: hold buttons, progress
 * bars, monitors and a transport bar. buildLivePage adds a card per group through section and lays
 * the controls out in rows, while hold and monitor give them their shared setup. The callbacks set
 * here are empty, so the controls can be tried without acting on a show. The theme passed in has
 * to be that of the column being filled, because the spinner is given colours read from it.
 */
#include "ui/gallery/gallery_pages.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_progress_bar.h"
#include "ui/za4/za4_spinner.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_transport_bar.h"

namespace tivro::gallery {

namespace {

// Returns the button without a parent. The row it is added to hands it to the card, so a caller
// must put it into a layout or delete it.
Za4HoldButton* hold(const QString& label, Za4ControlSize size) {
  auto* b = new Za4HoldButton(label);
  b->setSize(size);
  b->setOnConfirm([] {});
  return b;
}

// The tally and the chip are separate arguments so that a monitor can have a tally and no chip, as
// the stage monitor on this page does with noSignal and an empty optional.
Za4PreviewMonitor* monitor(const QString& label, const QString& caption, QWidget* picture,
                           Za4Tally tally, std::optional<Za4Tally> chip, bool selected) {
  auto* m = new Za4PreviewMonitor(label, picture);
  m->setCaption(caption);
  m->setTally(tally);
  m->setChip(chip);
  m->setSelected(selected);
  m->setOnTap([] {});
  return m;
}

}  // namespace

void buildLivePage(QVBoxLayout* v, const Za4Theme& theme) {
  auto* holds = section(v, "Hold to confirm");
  auto* r1 = row(holds);
  auto* black = hold("Black screen", Za4ControlSize::medium);
  black->setIcon(TivroIcons::stop);
  black->setShortcut("B");
  black->setProgressBar(true);
  black->setAllowPressTwice(true);
  black->setArmedLabel("Press again");
  r1->addWidget(black);
  // Shares its label and shortcut with the button before it and differs by being active, so the
  // two states stand next to each other.
  auto* isBlack = hold("Black screen", Za4ControlSize::medium);
  isBlack->setIcon(TivroIcons::stop);
  isBlack->setActive(true);
  isBlack->setActiveLabel("Screen is black");
  isBlack->setShortcut("B");
  r1->addWidget(isBlack);
  auto* chip = new Za4HoldChip("Hold F12", "Hold F12 to clear all");
  chip->setDestructive(true);
  // Set by hand, so the chip shows its held state with no key down.
  chip->setHolding(true);
  r1->addWidget(chip, 0, Qt::AlignVCenter);
  r1->addWidget(new Za4HoldChip("Hold ⌘K", "Hold Command K"), 0, Qt::AlignVCenter);
  r1->addStretch(1);
  auto* r2 = row(holds);
  auto* end = hold("End show", Za4ControlSize::large);
  end->setDestructive(true);
  end->setCentered(true);
  end->setIcon(TivroIcons::close);
  end->setAllowPressTwice(true);
  end->setArmedLabel("Press Esc again to end");
  // Armed from outside instead of by a first press, which puts the armed label on the page from
  // the start.
  end->setExternalArmed(true);
  r2->addWidget(end, 1);
  auto* clear = hold("Clear all", Za4ControlSize::large);
  clear->setDestructive(true);
  clear->setCentered(true);
  clear->setIcon(0xE02A);
  clear->setHoldingLabel("Keep holding");
  // The same idea for a hold: the state comes from outside, not from a pressed mouse button.
  clear->setExternalHold(true);
  r2->addWidget(clear, 1);

  auto* progress = section(v, "Progress");
  auto* r3 = row(progress, 14);
  // The empty optional means no value at all, which is different from 0. The type is spelled out
  // for each entry because a braced list in a loop needs one common type.
  for (std::optional<double> value : {std::optional<double>(0.35), std::optional<double>(1.0),
                                      std::optional<double>()}) {
    auto* bar = new Za4ProgressBar(value);
    r3->addWidget(bar, 1, Qt::AlignVCenter);
  }
  r3->addWidget(new Za4Spinner(16, theme.color(&Za4Colors::accent), theme.color(&Za4Colors::fillP)));

  auto* monitors = section(v, "Monitors");
  auto* r4 = row(monitors, 12);
  // 480 to 270 is 16:9, and slideImage derives its text size from the height: 270 / 7 gives 38
  // pixels.
  const QSize sz(480, 270);
  auto* program = monitor("Audience", "Amazing Grace · Verse 2",
                          new Za4PictureView(slideImage("Amazing grace, how sweet the sound", sz,
                                                        QColor(0x1B, 0x1F, 0x33), QColor(0x3A, 0x2F, 0x5A))),
                          Za4Tally::live, Za4Tally::live, true);
  auto* more = new Za4IconButton(TivroIcons::more, "Output options", Za4ControlSize::small);
  more->setOnTap([] {});
  program->setTrailing({more});
  r4->addWidget(program, 1);
  // A 4:3 picture in a 16:9 monitor shows bars at its sides.
  auto* preview = monitor("Preview", "Verse 3",
                          new Za4PictureView(slideImage("Through many dangers, toils and snares",
                                                        QSize(400, 300), QColor(0x12, 0x3A, 0x2E),
                                                        QColor(0x1F, 0x55, 0x66))),
                          Za4Tally::preview, Za4Tally::preview, false);
  r4->addWidget(preview, 1);
  auto* r5 = row(monitors, 12);
  auto* noInput = new Za4MonitorMessage;
  noInput->setTally(Za4Tally::noSignal);
  noInput->setDetail("No display assigned");
  noInput->setAction("Choose display", std::nullopt, [] {});
  noInput->setOnDark(true);
  // Over the black of an output without input.
  auto* dark = new Za4PictureView;
  // With a layout on the picture view, the message becomes its child and covers it; zero margins
  // let it reach the edges.
  auto* fill = new QVBoxLayout(dark);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(noInput);
  auto* stage = monitor("Stage", "Confidence", dark, Za4Tally::noSignal, std::nullopt, false);
  stage->setCompact(true);
  r5->addWidget(stage, 1);
  // This message is itself the monitor's picture widget, with no picture view beneath it, so
  // unlike the one above it is not marked as lying on dark.
  auto* failed = new Za4MonitorMessage;
  failed->setError(true);
  failed->setDetail("The engine stopped drawing");
  failed->setAction("Retry", TivroIcons::retry, [] {});
  auto* engine = monitor("Engine", "GPU output", failed, Za4Tally::warning, Za4Tally::warning, false);
  r5->addWidget(engine, 1);

  auto* transport = section(v, "Transport");
  auto* bar = new Za4TransportBar("Go live", TivroIcons::play);
  bar->setGoShortcut("Space");
  bar->setOnGo([] {});
  bar->setOnNext([] {});
  // Plain widget pointers, so that tally chips and a button can go to the bar in one list.
  QList<QWidget*> chips;
  for (auto t : {Za4Tally::live, Za4Tally::armed}) chips << new Za4TallyChip(t);
  auto* fade = new Za4CapsuleButton("Fade 320 ms", std::nullopt);
  fade->setOnTap([] {});
  chips << fade;
  bar->setChips(chips);
  auto* pick = new Za4Button("Transition", Za4ButtonKind::gray, Za4ControlSize::small);
  pick->setOnTap([] {});
  bar->setTransitionControls(pick);
  transport->addWidget(bar);
}

}  // namespace tivro::gallery
