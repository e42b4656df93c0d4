/*
 * Ranks media by the newest slide that refers to them. Deck times are gathered first; then each
 * slide's time, the later of its own and its deck's, is noted against the strings found in its
 * background and elements. Media rows are looked up in that table by key and by file path. The
 * asynchronous form does the same work on a worker, and the resulting map drives the ordering at
 * the end.
 */
#include "features/backup/state/media_recency.h"

#include <cmath>

#include "platform/async/worker_task.h"
#include "platform/state/stored_read.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Missing or non-numeric values count as 0. Fractions are cut toward zero, so 12.9 gives 12, and
// the clamp keeps a huge double within qint64 range, outside which the cast would be undefined.
qint64 asInt(const Json* value) {
  if (!value || !value->is_number()) return 0;
  if (value->is_number_integer()) return value->get<qint64>();
  const double d = std::trunc(value->get<double>());
  return std::isfinite(d) ? qint64(std::clamp(d, -9.2e18, 9.2e18)) : 0;
}

const Json* field(const Json& row, const char* key) {
  if (!row.is_object()) return nullptr;
  const auto it = row.find(key);
  return it == row.end() ? nullptr : &*it;
}

class References {
 public:
  void note(const QString& key, qint64 time) {
    const QString k = key.trimmed();
    if (k.isEmpty()) return;
    const auto it = times_.find(k);
    // Keeps the latest time per key: noting 5 and then 3 leaves 5.
    if (it == times_.end() || *it < time) times_.insert(k, time);
  }
  void walk(const Json& value, qint64 time) {
    if (value.is_string()) {
      note(QString::fromStdString(value.get<std::string>()), time);
    } else if (value.is_array() || value.is_object()) {
      // Iterating an object yields its values, so member names are not noted, only strings at any
      // depth below them.
      for (const Json& item : value) walk(item, time);
    }
  }
  void parse(const Json* value, qint64 time) {
    if (!value || !value->is_string()) return;
    const QString text = QString::fromStdString(value->get<std::string>());
    if (text.trimmed().isEmpty()) return;
    note(text, time);
    const QString lead = text.trimmed();
    if (!lead.startsWith(u'{') && !lead.startsWith(u'[')) return;
    // Text that only looks like JSON names nothing more than itself, noted above.
    const StoredRead<StoredJson> decoded = parseStoredJson(QString(), text);
    if (decoded.hasValue()) walk(decoded.value(), time);
  }
  std::optional<qint64> find(const Json* value) const {
    if (!value || !value->is_string()) return std::nullopt;
    const auto it = times_.constFind(QString::fromStdString(value->get<std::string>()).trimmed());
    if (it == times_.cend() || it.key().isEmpty()) return std::nullopt;
    return *it;
  }

 private:
  QHash<QString, qint64> times_;
};

}  // namespace

MediaRecency mediaRecency(const LibrarySnapshot::Rows& decks, const LibrarySnapshot::Rows& slides,
                          const LibrarySnapshot::Rows& mediaRows) {
  QHash<QString, qint64> deckTimes;
  for (const Json& deck : decks) {
    const Json* id = field(deck, "id");
    if (id && id->is_string()) deckTimes.insert(QString::fromStdString(id->get<std::string>()), asInt(field(deck, "updated_at")));
  }
  References refs;
  for (const Json& slide : slides) {
    const Json* deckId = field(slide, "deck_id");
    // A slide whose deck is not in the rows gets deck time 0 and so falls back on its own.
    const qint64 deckTime = deckId && deckId->is_string() ? deckTimes.value(QString::fromStdString(deckId->get<std::string>()), 0) : 0;
    const qint64 time = std::max(asInt(field(slide, "updated_at")), deckTime);
    refs.parse(field(slide, "background_image"), time);
    refs.parse(field(slide, "elements_json"), time);
  }
  MediaRecency out;
  for (const Json& media : mediaRows) {
    const Json* key = field(media, "media_key");
    if (!key || !key->is_string()) continue;
    const std::optional<qint64> a = refs.find(key), b = refs.find(field(media, "file_path"));
    // A reference wins even when it is older: a slide at 100 and a media row updated at 900 give
    // 100.
    const qint64 recency = (a || b) ? std::max(a.value_or(0), b.value_or(0)) : asInt(field(media, "updated_at"));
    out.insert(QString::fromStdString(key->get<std::string>()), recency);
  }
  return out;
}

QCoro::Task<MediaRecency> snapshotMediaRecency(const LibrarySnapshot& snapshot) {
  // The worker reads the caller's snapshot in place (the caller awaits and leaves it alone):
  // copying tens of thousands of rows on the UI thread would stall it.
  const LibrarySnapshot* source = &snapshot;
  const auto work = [source] { return mediaRecency(source->slideDecks, source->slides, source->mediaItems); };
  co_return co_await onWorker(work);
}

bool uploadsBefore(const MediaRecency& recency, const QString& keyA, const QString& keyB) {
  const qint64 a = recency.value(keyA, 0), b = recency.value(keyB, 0);
  if (a != b) return a > b;
  // The key breaks ties, so equal times still sort in a strict, repeatable order.
  return keyA < keyB;
}

}  // namespace tivro
