// libFuzzer entry: the bytes before the first NUL are stored song JSON, the rest is edited
// lyrics text (both UTF-8). The song is decoded, written out as text and re-sliced from the
// edited text over a deck of its slides; the colour pass runs over the JSON. Each result must
// hold its own invariants.
#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tivro;

Slide textSlide(const QString& id, const QString& words, qint64 order) {
  TextSlideElement box;
  box.id = id + "-t";
  box.text = words;
  return {.id = id, .order = order, .elements = {SlideElement(box)}};
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(bytes, 0, size);
  const std::size_t jsonSize = nul ? std::size_t(static_cast<const char*>(nul) - bytes) : size;
  const QString json = QString::fromUtf8(bytes, qsizetype(jsonSize));
  const QString edited = nul ? QString::fromUtf8(bytes + jsonSize + 1, qsizetype(size - jsonSize - 1)) : QString();

  const std::optional<Song> decoded = Song::decode(json);
  if (decoded) check(Song::decode(decoded->encode()) == decoded);
  if (const auto patch = patchRetiredSectionColours(json)) check(patch->replaced >= 0 && Song::decode(patch->text).has_value() == decoded.has_value());

  // A deck of the slides the song names, a few at most, plus one in no section.
  const Song song = decoded.value_or(Song{});
  QList<Slide> slides;
  QSet<QString> ids;
  for (const SongSection& section : song.sections)
    for (const QString& id : section.slideIds)
      if (slides.size() < 64 && !ids.contains(id)) {
        ids.insert(id);
        slides.push_back(textSlide(id, QStringLiteral("words %1").arg(slides.size()), slides.size()));
      }
  slides.push_back(textSlide(QStringLiteral("loose"), QString(), slides.size()));

  int made = 0;
  const SongSlideFactory factory = [&made](const QString& text, qint64 order) {
    return textSlide(QStringLiteral("new%1").arg(++made), text, order);
  };
  int sections = 0;
  const auto newSectionId = [&sections] { return QStringLiteral("sec_%1").arg(++sections); };
  const QString written = songToText(song, slides);
  for (const QString& text : {written, edited}) {
    const std::optional<SongEdit> edit =
        applySongText(factory, slides, defaultSongSectionPresets(), song, text, newSectionId);
    if (!edit) continue;
    QSet<QString> kept;
    for (qsizetype i = 0; i < edit->slides.size(); ++i) {
      check(edit->slides[i].order == i);
      kept.insert(edit->slides[i].id);
    }
    for (const SongSection& section : edit->song.sections)
      for (const QString& id : section.slideIds) check(kept.contains(id));
    check(edit->song.arrangements.size() == song.arrangements.size());
    (void)songToText(edit->song, edit->slides);
  }
  for (const SongSection& section : song.sections) {
    if (const auto occurrence = sectionHeaderOccurrence(song, slides, section.id))
      (void)renameSectionHeader(written, section.name, QStringLiteral("Renamed"), *occurrence);
  }
  (void)renameSectionHeader(edited, QStringLiteral("Chorus"), QStringLiteral("Tag"), 1);
  return 0;
}
