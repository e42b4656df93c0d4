/*
 * Defines the colour sets for the light, dark and booth looks and two helpers that work on
 * colours. Light and dark are written out in full, while booth is computed at compile time from
 * dark with some members replaced. Group colours are matched by position between sets, so the
 * order of members() ties the sets together. The extern declarations in palette.h give these
 * constants external linkage; without them, const objects would be local to this source file.
 */
#include "platform/look/palette.h"

#include <QRgb>

namespace tivro {

// These values are also the keys that za4GroupColorFor() looks up. Changing one means that colours
// stored with the old value are no longer found.
const Za4GroupColors za4LightGroupColors{
    .gray = 0xFF6B7280, .blue = 0xFF2563EB, .teal = 0xFF0F9488, .green = 0xFF059669,
    .lime = 0xFF65A30D, .yellow = 0xFFCA8A04, .orange = 0xFFEA580C, .rose = 0xFFE11D48,
    .purple = 0xFF9333EA, .tan = 0xFF92400E,
};

// constexpr because the dark palette copies it and the booth palette is computed from that at
// compile time.
constexpr Za4GroupColors za4DarkGroupColors{
    .gray = 0xFF9CA3AF, .blue = 0xFF60A5FA, .teal = 0xFF2DD4BF, .green = 0xFF34D399,
    .lime = 0xFFA3E635, .yellow = 0xFFFACC15, .orange = 0xFFFB923C, .rose = 0xFFFB7185,
    .purple = 0xFFC084FC, .tan = 0xFFD6A26E,
};

// Designated initialisers must follow the order of the struct, and a member left out becomes 0,
// which is fully transparent. The top byte is the alpha: the three fills use one dark colour at
// about 6, 10 and 14 percent. The group set is copied in, so it has to be defined above.
const Za4Colors za4LightColors{
    .canvas = 0xFFF4F4F7,
    .surface = 0xFFFFFFFF,
    .panel = 0xFFFFFFFF,
    .s2 = 0xFFEDEDF2,
    .s3 = 0xFFE4E4EB,
    .sunken = 0xFFE2E2E8,
    .sep = 0xFFDCDCE3,
    .sepS = 0xFFC9C9D2,
    .outline = 0xFF7E7F89,
    .fill = 0x0F111216,
    .fillH = 0x1A111216,
    .fillP = 0x24111216,
    .text = 0xFF111216,
    .text2 = 0xFF5B5C66,
    .text3 = 0xFF686974,
    .dis = 0xFFA6A7B0,
    .accent = 0xFF5145DB,
    .accentH = 0xFF4639CF,
    .accentP = 0xFF3D31C0,
    .onAccent = 0xFFFFFFFF,
    .accentText = 0xFF4A3FD0,
    .accentTint = 0xFFECEAFD,
    .focusRing = 0xFF5145DB,
    .selectionRing = 0xFF5145DB,
    .live = 0xFFC42318,
    .liveFill = 0xFFD42A1E,
    .liveOn = 0xFFFFFFFF,
    .liveStroke = 0xFFC42318,
    .prev = 0xFF15702D,
    .prevFill = 0xFF17732F,
    .prevOn = 0xFFFFFFFF,
    .arm = 0xFF8F5400,
    .armFill = 0xFFF5A524,
    .armOn = 0xFF000000,
    .armStroke = 0xFFB87100,
    .standbyFill = 0x0F111216,
    .standbyOn = 0xFF5B5C66,
    .standbyStroke = 0xFF7E7F89,
    .noSignal = 0xFF5B5C66,
    .noSignalStroke = 0xFF7E7F89,
    .info = 0xFF0A5CC2,
    .ok = 0xFF111216,
    .warning = 0xFF8F5400,
    .danger = 0xFFC42318,
    .dangerFill = 0xFFC42318,
    .onDanger = 0xFFFFFFFF,
    .shade = 0x47000000,
    .glass = 0xEBFFFFFF,
    .scrim = 0x3D111216,
    .slideBg = 0xFF14161F,
    .groups = za4LightGroupColors,
};
// Separators here are translucent white (0x14 is about 8 percent), whereas the light ones are
// opaque, so their final colour depends on what lies beneath. The fills work the same way with
// white in place of the light look's dark tint.
constexpr Za4Colors za4DarkColors{
    .canvas = 0xFF0D0E12,
    .surface = 0xFF16171C,
    .panel = 0xFF16171C,
    .s2 = 0xFF1E1F26,
    .s3 = 0xFF26272F,
    .sunken = 0xFF08090B,
    .sep = 0x14FFFFFF,
    .sepS = 0x29FFFFFF,
    .outline = 0xFF73747E,
    .fill = 0x14FFFFFF,
    .fillH = 0x1FFFFFFF,
    .fillP = 0x29FFFFFF,
    .text = 0xFFF3F3F6,
    .text2 = 0xFFA6A7B2,
    .text3 = 0xFF878893,
    .dis = 0xFF55565F,
    .accent = 0xFF665BEE,
    .accentH = 0xFF5A4FE3,
    .accentP = 0xFF4F44D6,
    .onAccent = 0xFFFFFFFF,
    .accentText = 0xFFA39CFF,
    .accentTint = 0xFF262245,
    .focusRing = 0xFF8D84FF,
    .selectionRing = 0xFF8D84FF,
    .live = 0xFFFF5147,
    .liveFill = 0xFFD7261B,
    .liveOn = 0xFFFFFFFF,
    .liveStroke = 0xFFD7261B,
    .prev = 0xFF30D158,
    .prevFill = 0xFF30D158,
    .prevOn = 0xFF000000,
    .arm = 0xFFFFB224,
    .armFill = 0xFFFFB224,
    .armOn = 0xFF000000,
    .armStroke = 0xFFFFB224,
    .standbyFill = 0x14FFFFFF,
    .standbyOn = 0xFFA6A7B2,
    .standbyStroke = 0xFF73747E,
    .noSignal = 0xFFA6A7B2,
    .noSignalStroke = 0xFF73747E,
    .info = 0xFF4BA3FF,
    .ok = 0xFFF3F3F6,
    .warning = 0xFFFFB224,
    .danger = 0xFFFF5147,
    .dangerFill = 0xFFD7261B,
    .onDanger = 0xFFFFFFFF,
    .shade = 0x52000000,
    .glass = 0xEB16171C,
    .scrim = 0x80000000,
    .slideBg = 0xFF0B0C12,
    .groups = za4DarkGroupColors,
};
namespace {

// The booth look is the dark one at a higher contrast: its own surfaces, text, chips and
// chrome, and the dark accent, tally and danger colours as they are.
constexpr Za4Colors boothFrom(Za4Colors c) {
  c.canvas = 0xFF000000;
  c.surface = 0xFF111114;
  c.panel = 0xFF000000;
  c.s2 = 0xFF1A1A1F;
  c.s3 = 0xFF232329;
  c.sunken = 0xFF000000;
  c.sep = 0x3DFFFFFF;
  c.sepS = 0x5CFFFFFF;
  c.outline = 0xFF7A7B85;
  // The fills move up one step: booth's idle and hovered fills equal dark's hovered and pressed
  // ones, and pressed rises to 20 percent white.
  c.fill = 0x1FFFFFFF;
  c.fillH = 0x29FFFFFF;
  c.fillP = 0x33FFFFFF;
  c.text = 0xFFFFFFFF;
  c.text2 = 0xFFC8C9D2;
  c.text3 = 0xFFA0A1AB;
  c.dis = 0xFF6A6B74;
  c.accentText = 0xFFB7B1FF;
  c.accentTint = 0xFF2C2752;
  c.focusRing = 0xFFB7B1FF;
  c.selectionRing = 0xFFB7B1FF;
  // In each palette the standby fill, text and border repeat fill, text2 and outline. They are
  // separate members, so a change to those has to be repeated here and for noSignal.
  c.standbyFill = 0x1FFFFFFF;
  c.standbyOn = 0xFFC8C9D2;
  c.standbyStroke = 0xFF7A7B85;
  c.noSignal = 0xFFC8C9D2;
  c.noSignalStroke = 0xFF7A7B85;
  c.ok = 0xFFFFFFFF;
  c.shade = 0x5C000000;
  // Opaque in this look, unlike the other two, so nothing shows through the chrome.
  c.glass = 0xFF000000;
  c.scrim = 0x99000000;
  c.slideBg = 0xFF000000;
  return c;
}

}  // namespace

constexpr Za4Colors za4BoothColors = boothFrom(za4DarkColors);

// Finds the position in the light set and returns the member at that position in the active one:
// 0xFF2563EB is the light blue at index 1, which gives 0xFF60A5FA in the dark set. The comparison
// includes the alpha byte, so 0x002563EB gives nullopt, as does a value taken from the dark set.
std::optional<quint32> za4GroupColorFor(quint32 storedLightValue, const Za4GroupColors& active) {
  const auto light = za4LightGroupColors.members();
  const auto shown = active.members();
  for (size_t i = 0; i < light.size(); ++i) {
    if (light[i] == storedLightValue) return shown[i];
  }
  return std::nullopt;
}

// Colours carry straight alpha, so each channel is weighted by its alpha and divided by the
// resulting alpha. For 0x0F111216 over opaque white, red is 17 * 15/255 + 255 * 240/255 = 241, and
// the result is 0xFFF1F1F1.
quint32 za4Composite(quint32 over, quint32 under) {
  const double ao = qAlpha(over) / 255.0;
  const double au = qAlpha(under) / 255.0;
  const double a = ao + au * (1 - ao);
  // Both colours are fully transparent here, and the division below would be by zero.
  if (a <= 0) return 0;
  auto channel = [&](int co, int cu) {
    return qBound(0, qRound((co * ao + cu * au * (1 - ao)) / a), 255);
  };
  return qRgba(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
               channel(qBlue(over), qBlue(under)), qRound(a * 255));
}

}  // namespace tivro
