#pragma once
// The colour tokens as plain values: one constant palette per appearance, which the design
// system paints with and other code (the web remote's page, models naming a group colour) reads.
// Colours are ARGB.
#include <QtGlobal>
#include <array>
#include <optional>

namespace tivro {

// Ten colours for library groups, presentation types and section tints. A group colour is
// stored as its light value and drawn as the member at the same place of the active set.
struct Za4GroupColors {
  quint32 gray;
  quint32 blue;
  quint32 teal;
  quint32 green;
  quint32 lime;
  quint32 yellow;
  quint32 orange;
  quint32 rose;
  quint32 purple;
  quint32 tan;

  std::array<quint32, 10> members() const {
    return {gray, blue, teal, green, lime, yellow, orange, rose, purple, tan};
  }
  bool operator==(const Za4GroupColors&) const = default;
};

struct Za4Colors {
  quint32 canvas;  // window and page background; scaffold and canvas colour of the toolkit theme
  quint32 surface;  // raised surfaces (cards, fields, solid chrome); surface of the toolkit colour scheme
  quint32 panel;  // side panels, toolbars, status bars
  quint32 s2;  // second surface level (hovered rows, wells, placeholders)
  quint32 s3;  // third surface level (empty monitor backgrounds)
  quint32 sunken;  // recessed areas darker than the canvas
  quint32 sep;  // hairline separators and borders; divider colour
  quint32 sepS;  // stronger separators, knob and swatch borders
  quint32 outline;  // opaque mid-grey outline (switch track when off, slider, scroll thumb, large empty-state icons)
  quint32 fill;  // idle control fill
  quint32 fillH;  // hovered control fill
  quint32 fillP;  // pressed control fill
  quint32 text;  // primary text; default text colour inside a Za4Scope
  quint32 text2;  // secondary text
  quint32 text3;  // tertiary text
  quint32 dis;  // disabled text and icons
  quint32 accent;  // accent; primary, secondary and cursor colour of the toolkit theme
  quint32 accentH;  // accent while hovered
  quint32 accentP;  // accent while pressed
  quint32 onAccent;  // content on accent
  quint32 accentText;  // accent-coloured text and icons
  quint32 accentTint;  // light accent tint behind selected items; text selection colour
  quint32 focusRing;  // keyboard focus ring; focus colour of the toolkit theme
  quint32 selectionRing;  // selection ring and selected-row markers
  quint32 live;  // live (on-air) text and icons
  quint32 liveFill;  // live tally fill and frame
  quint32 liveOn;  // content on liveFill
  quint32 liveStroke;  // live mark drawn on white
  quint32 prev;  // preview text
  quint32 prevFill;  // preview tally fill and frame
  quint32 prevOn;  // content on prevFill
  quint32 arm;  // armed ("next") text
  quint32 armFill;  // armed tally fill
  quint32 armOn;  // content on armFill
  quint32 armStroke;  // armed dashed frame
  quint32 standbyFill;  // standby, off and stage chip fill
  quint32 standbyOn;  // standby, off and stage chip text
  quint32 standbyStroke;  // standby, off and stage chip border and frame hairline
  quint32 noSignal;  // no-signal chip text
  quint32 noSignalStroke;  // no-signal dashed border
  quint32 info;  // informational notes
  quint32 ok;  // success state
  quint32 warning;  // warnings
  quint32 danger;  // danger text and icons; error colour of the toolkit theme
  quint32 dangerFill;  // danger fills
  quint32 onDanger;  // content on dangerFill
  quint32 shade;  // translucent dark progress fill
  quint32 glass;  // translucent chrome (popovers, toolbar groups, toasts)
  quint32 scrim;  // modal scrim behind dialogs and sheets
  quint32 slideBg;  // backdrop behind slide and media pictures
  Za4GroupColors groups;
};

extern const Za4GroupColors za4LightGroupColors;
extern const Za4GroupColors za4DarkGroupColors;  // shared by dark and booth
extern const Za4Colors za4LightColors;
extern const Za4Colors za4DarkColors;
extern const Za4Colors za4BoothColors;

// A stored (light) group colour shown through `active`; nullopt when it is no group colour.
std::optional<quint32> za4GroupColorFor(quint32 storedLightValue, const Za4GroupColors& active);

// `over` composited onto `under` (source-over), as when a translucent fill lies on a tint.
quint32 za4Composite(quint32 over, quint32 under);

}  // namespace tivro
