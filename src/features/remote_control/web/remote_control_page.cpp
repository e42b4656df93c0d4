/*
 * Builds the remote control page by filling markers in an HTML template that is compiled into the
 * program. Two palettes become blocks of CSS variables, the icon shapes go in as JSON text, and
 * the result is encoded as UTF-8. The first request for the bytes triggers the build; later ones
 * get the same array.
 */
#include "features/remote_control/web/remote_control_page.h"

#include <QStringList>

#include "platform/look/palette.h"

namespace tivro {
namespace {

// Made by the build from remote_control_page.html.
const char kPageTemplate[] =
#include "remote_control_page.inc"
    ;

// Drops the alpha byte and pads to six digits, so leading zeros survive: 0xFF00A0FF gives #00a0ff.
QString hex(quint32 argb) { return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')); }

// Alpha becomes the 0 to 1 fraction CSS expects: 0x80000000 gives rgba(0, 0, 0, 0.502), since 128
// / 255 rounds to 0.502. QString::number writes a decimal point whatever the locale; a comma would
// break the value.
QString rgba(quint32 argb) {
  const QColor c = QColor::fromRgba(argb);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alpha() / 255.0, 'f', 3));
}

// Each shape is one path in a 960 box whose top edge is at -960; filled ones are solids, the
// others are drawn as strokes.
const char kIcons[] = R"JSON({
"wifi_tethering": ["M480-480h1M330-330a212 212 0 0 1 0-300M630-630a212 212 0 0 1 0 300M220-220a368 368 0 0 1 0-520M740-740a368 368 0 0 1 0 520", 0],
"more_horiz": ["M240-480h1M480-480h1M720-480h1", 0],
"settings": ["M480-360a120 120 0 1 0 0-240a120 120 0 1 0 0 240ZM480-840v100M480-220v100M120-480h100M740-480h100M225-735l70 70M665-295l70 70M225-225l70-70M665-665l70-70", 0],
"layers_clear": ["M480-800L800-630L480-460L160-630ZM160-400L480-230L800-400M200-120L760-860", 0],
"queue_music": ["M160-720h400M160-560h400M160-400h240M720-760v400M720-360a80 80 0 1 1-160 0a80 80 0 1 1 160 0M720-760h120", 0],
"skip_previous": ["M220-720h80v480h-80ZM740-720v480L360-480Z", 1],
"skip_next": ["M660-720h80v480h-80ZM220-720v480l380-240Z", 1],
"play_arrow": ["M320-760v560l440-280Z", 1],
"bolt": ["M560-880L200-400h260l-60 320 360-480H500Z", 1],
"input": ["M160-480h440M460-620l140 140-140 140M600-800h200v640H600", 0],
"chat": ["M160-800h640v480H360L160-160Z", 0],
"sticky_note_2": ["M200-800h560v400L520-160H200ZM520-160v-240h240", 0],
"campaign": ["M160-560h160l320-200v560L320-400H160ZM780-560v160", 0],
"slideshow": ["M160-760h640v560H160ZM420-600v240l180-120Z", 0],
"image": ["M160-760h640v560H160ZM200-240l200-240 140 160 100-120 120 200M620-600h1", 0],
"keyboard_arrow_down": ["M280-560l200 200 200-200", 0],
"close": ["M260-700l440 440M700-700L260-260", 0]
})JSON";

}  // namespace

QString remoteControlCssVars(const Za4Colors& c) {
  // An entry passed through hex() comes out opaque even if its palette value carries alpha, so a
  // colour that turns translucent needs rgba() here.
  const QList<std::pair<const char*, QString>> vars = {
      {"canvas", hex(c.canvas)},         {"surface", hex(c.surface)},       {"s2", hex(c.s2)},
      {"sep", rgba(c.sep)},              {"sepS", rgba(c.sepS)},            {"fill", rgba(c.fill)},
      {"fillP", rgba(c.fillP)},          {"text", hex(c.text)},             {"text2", hex(c.text2)},
      {"text3", hex(c.text3)},           {"dis", rgba(c.dis)},              {"accent", hex(c.accent)},
      {"onAccent", hex(c.onAccent)},     {"accentText", hex(c.accentText)}, {"accentTint", hex(c.accentTint)},
      {"liveFill", hex(c.liveFill)},     {"liveOn", hex(c.liveOn)},         {"prevFill", hex(c.prevFill)},
      {"prevOn", hex(c.prevOn)},         {"armFill", hex(c.armFill)},       {"armOn", hex(c.armOn)},
      {"armStroke", hex(c.armStroke)},   {"ok", hex(c.text)},               {"danger", hex(c.danger)},
      {"dangerFill", hex(c.dangerFill)}, {"onDanger", hex(c.onDanger)},     {"slideBg", hex(c.slideBg)},
      {"scrim", rgba(c.scrim)},
  };
  QStringList lines;
  for (const auto& [name, value] : vars) lines.append(QStringLiteral("  --%1: %2;").arg(QLatin1String(name), value));
  return lines.join(u'\n');
}

QString buildZa4RemoteControlPageHtml() {
  // Each marker is replaced wherever it occurs in the text so far, including text an earlier step
  // put in, so an inserted value must not contain a later marker.
  QString page = QString::fromUtf8(kPageTemplate);
  page.replace(QStringLiteral("@@TITLE@@"), QStringLiteral("Tivro Remote").toHtmlEscaped());
  page.replace(QStringLiteral("@@LIGHT@@"), remoteControlCssVars(za4LightColors));
  page.replace(QStringLiteral("@@DARK@@"), remoteControlCssVars(za4DarkColors));
  page.replace(QStringLiteral("@@ICONS@@"), QString::fromUtf8(kIcons));
  return page;
}

const QByteArray& remoteControlPageBytes() {
  // Initialised once, on the first call, even if several threads arrive together. The reference
  // stays valid until the program exits.
  static const QByteArray bytes = buildZa4RemoteControlPageHtml().toUtf8();
  return bytes;
}

}  // namespace tivro
