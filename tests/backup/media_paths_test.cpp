// Where restored media land, which local files a restored row keeps, and the upload order.
#include "backup_test_support.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/media_recency.h"
#include "features/media/services/media_storage.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// Works out the expected tag apart from the planner: the first 8 characters of the hash of
// "workspace/key", with the workspace trimmed. The same key in two libraries therefore gets two
// different file names.
QString tag(const QString& ws, const QString& key) { return sha256Of((ws.trimmed() + u'/' + key).toUtf8()).left(8); }

TEST(MediaPathsTest, PlannedNamesTable) {
  const MediaPathPlanner planner(u"/data/media"_s);
  const QString t = tag(u"church.o1"_s, u"k1"_s);
  struct Case {
    QString fileName, type, expected;
  };
  // The rows cover, in order: unsuitable characters turned into single underscores, a name that
  // already has its tag and gets no second one, a Windows path cut to its last part, a name with
  // nothing usable that becomes "media", no extension, a leading dot that starts no extension, and
  // several dots, of which only the last counts. An empty or unknown type goes to images.
  const std::vector<Case> cases{
      {u"My Song (live).MP4"_s, u"video"_s, u"/data/media/videos/My_Song_live_"_s + t + u".mp4"_s},
      {u"My_Song_live_"_s + t + u".mp4"_s, u" VIDEO "_s, u"/data/media/videos/My_Song_live_"_s + t + u".mp4"_s},
      {u"C:\\Users\\ana\\Music\\hymn.Mp3"_s, u"Audio"_s, u"/data/media/audio/hymn_"_s + t + u".mp3"_s},
      {u"✝✝✝.png"_s, u"image"_s, u"/data/media/images/media_"_s + t + u".png"_s},
      {u"no extension"_s, u""_s, u"/data/media/images/no_extension_"_s + t},
      {u".hidden"_s, u"poster"_s, u"/data/media/images/.hidden_"_s + t},
      {u"a.b.c.JPG"_s, u"image"_s, u"/data/media/images/a.b.c_"_s + t + u".jpg"_s},
  };
  // The workspace is passed with spaces around it and must still give the tag of the trimmed name.
  for (const Case& c : cases) EXPECT_EQ(planner.plannedPathFor(c.fileName, u"k1"_s, c.type, u" church.o1 "_s), c.expected);
  // Restored into another library the name keeps the first tag and gains its own.
  EXPECT_EQ(planner.plannedPathFor(u"My_Song_live_"_s + t + u".mp4"_s, u"k1"_s, u"video"_s, u"church.o2"_s),
            u"/data/media/videos/My_Song_live_"_s + t + u'_' + tag(u"church.o2"_s, u"k1"_s) + u".mp4"_s);

  SnapshotMedia entry{u"k1"_s, QString(64, u'a'), u"video"_s, u"My Song (live).MP4"_s, 3, u"C:\\m\\My Song (live).MP4"_s};
  EXPECT_EQ(planner.plannedThumbnailPath(entry, u"church.o1"_s), std::nullopt);
  // A thumbnail path is planned only when the entry has a thumbnail hash. With no original
  // thumbnail path to take an extension from, it ends in .jpg.
  entry.thumbnailSha256 = QString(64, u'b');
  EXPECT_EQ(planner.plannedThumbnailPath(entry, u"church.o1"_s), u"/data/media/thumbnails/My_Song_live_"_s + t + u".jpg"_s);
  // Now the extension comes from the original thumbnail, in lower case: .PNG gives .png.
  entry.originalThumbnailPath = u"C:\\t\\x.PNG"_s;
  EXPECT_EQ(planner.plannedThumbnailPath(entry, u"church.o1"_s), u"/data/media/thumbnails/My_Song_live_"_s + t + u".png"_s);

  QTemporaryDir data;
  const auto storage = std::make_shared<MediaStorageService>(data.path());
  // forStorage must also create the media folder, since the data folder starts out empty.
  const MediaPathPlanner planned = await(MediaPathPlanner::forStorage(storage));
  EXPECT_EQ(planned.mediaRoot(), data.filePath(u"media"_s));
  EXPECT_TRUE(QFileInfo(planned.mediaRoot()).isDir());
}

TEST(MediaPathsTest, KeptLocalFiles) {
  SnapshotMedia entry{u"k"_s, u"h1"_s, u"image"_s, u"a.png"_s, 1, u"/a.png"_s, u"t1"_s, u"/a.jpg"_s};
  // Everything matches at first. The steps below then change a field or two at a time, so each
  // result shows which condition decides.
  LocalMediaFile local{u"h1"_s, u"/local/a.png"_s, u"/local/a.jpg"_s, u"t1"_s, true};
  EXPECT_EQ(keptMediaPath(entry, local), u"/local/a.png"_s);
  EXPECT_EQ(keptThumbnailPath(entry, local), u"/local/a.jpg"_s);
  local.verified = false;  // stale stamp: the file may have changed; its thumbnail was hashed itself
  EXPECT_EQ(keptMediaPath(entry, local), std::nullopt);
  EXPECT_EQ(keptThumbnailPath(entry, local), u"/local/a.jpg"_s);
  local.verified = true;
  // Verified again, but with other content: a good stamp does not help when the hash differs from
  // the snapshot's.
  local.hash = u"h2"_s;
  EXPECT_EQ(keptMediaPath(entry, local), std::nullopt);
  local.thumbnailPath = u""_s;
  EXPECT_EQ(keptThumbnailPath(entry, local), std::nullopt);
  // The local thumbnail is there, but the entry has no hash to compare it with, so it is not kept.
  entry.thumbnailSha256.reset();
  local.thumbnailPath = u"/local/a.jpg"_s;
  EXPECT_EQ(keptThumbnailPath(entry, local), std::nullopt);
  EXPECT_EQ(keptMediaPath(entry, std::nullopt), std::nullopt);
}

TEST(MediaPathsTest, RecencyTable) {
  // Deck d1 is newer than d2. The third slide below names a deck that is not in this list, so only
  // its own time can count.
  const LibrarySnapshot::Rows decks{Json{{"id", "d1"}, {"updated_at", 100}}, Json{{"id", "d2"}, {"updated_at", 5}}};
  const LibrarySnapshot::Rows slides{
      Json{{"deck_id", "d1"}, {"updated_at", "soon"}, {"background_image", " k-bg "}, {"elements_json", "[]"}},
      Json{{"deck_id", "d2"}, {"updated_at", 50.9}, {"background_image", nullptr},
           {"elements_json", R"([{"src":"/m/path.png","k-objkey":1,"nested":"[\"k-nested\"]","x":{"deep":[" k-both "]}}])"}},
      Json{{"deck_id", "zz"}, {"updated_at", 70}, {"background_image", "{not json k-broken"}, {"elements_json", "k-both"}},
  };
  const LibrarySnapshot::Rows media{
      Json{{"media_key", "k-bg"}, {"file_path", "/m/bg.png"}, {"updated_at", 1}},
      Json{{"media_key", "k-path"}, {"file_path", "/m/path.png"}, {"updated_at", 1}},
      Json{{"media_key", "k-objkey"}, {"file_path", "/m/o.png"}, {"updated_at", 7}},
      Json{{"media_key", "k-nested"}, {"file_path", "/m/n.png"}, {"updated_at", 8}},
      Json{{"media_key", "k-both"}, {"file_path", "/m/path.png"}, {"updated_at", 9}},
      Json{{"media_key", "k-broken"}, {"file_path", "{not json k-broken"}, {"updated_at", 2}},
      Json{{"media_key", "k-unused"}, {"file_path", nullptr}, {"updated_at", 300}},
  };
  // A medium gets the latest of its own time and the times of the slides that refer to it. For
  // k-both these are 9, 70 and 50, so it gets 70. References are trimmed, which is why " k-bg "
  // still matches.
  const MediaRecency r = mediaRecency(decks, slides, media);
  EXPECT_EQ(r.value(u"k-bg"_s), 100);     // the slide's time is not a number: its deck's counts
  EXPECT_EQ(r.value(u"k-path"_s), 50);    // by file path
  EXPECT_EQ(r.value(u"k-objkey"_s), 7);   // an object key is no reference
  EXPECT_EQ(r.value(u"k-nested"_s), 8);   // JSON inside a string is not read again
  EXPECT_EQ(r.value(u"k-both"_s), 70);    // by key at 70 and by path at 50
  EXPECT_EQ(r.value(u"k-broken"_s), 70);  // the whole invalid text is still one reference
  EXPECT_EQ(r.value(u"k-unused"_s), 300);

  LibrarySnapshot snapshot;
  snapshot.slideDecks = decks;
  snapshot.slides = slides;
  snapshot.mediaItems = media;
  // The version that takes a whole snapshot must give the same result as the one that takes the
  // three row lists.
  EXPECT_EQ(await(snapshotMediaRecency(snapshot)), r);

  QStringList order{u"k-nested"_s, u"k-unused"_s, u"k-objkey"_s, u"k-path"_s, u"k-bg"_s, u"k-both"_s, u"k-none"_s, u"k-broken"_s};
  // Newest first, and equal times fall back to the key: k-both comes before k-broken, both at 70.
  // The unknown k-none goes last, after k-objkey at 7.
  std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) { return uploadsBefore(r, a, b); });
  EXPECT_EQ(order, (QStringList{u"k-unused"_s, u"k-bg"_s, u"k-both"_s, u"k-broken"_s, u"k-path"_s, u"k-nested"_s, u"k-objkey"_s,
                                u"k-none"_s}));
}

}  // namespace
