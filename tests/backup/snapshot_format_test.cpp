// The snapshot's text and bytes: canonical JSON, the pinned gzip bytes and blob id, and the
// reader's checks and messages.
#include "backup_test_support.h"
#include "features/backup/data/library_snapshot.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// Turns the outcome of a decode into text the tests can compare: the message of a
// SnapshotFormatError, or "decoded" if nothing was thrown. An exception of another type is not
// caught and fails the test that called it.
std::string decodeError(const QByteArray& bytes, qint64 limit = kSnapshotInflateLimit) {
  try {
    LibrarySnapshot::decode(bytes, limit);
  } catch (const SnapshotFormatError& e) {
    return e.what();
  }
  return "decoded";
}

// Pins the text that blob ids are built on. Keys are sorted at each depth while arrays keep their
// order, and a float keeps its fraction, so 2.0 never turns into 2. Exponents begin at 1e21 and
// below 0.000001. The integer -9007199254740993 lies beyond what a double holds exactly, so it
// must not pass through one. Control characters are escaped; the slash and letters outside ASCII
// are not.
TEST(SnapshotFormatTest, CanonicalJsonTable) {
  const std::vector<std::pair<Json, std::string>> cases{
      {Json::parse(R"({"b":1,"a":{"z":[3,{"y":true,"x":null}],"B":"t"}})"), R"({"a":{"B":"t","z":[3,{"x":null,"y":true}]},"b":1})"},
      {Json(2.0), "2.0"},
      {Json(-0.5), "-0.5"},
      {Json(0.1 + 0.2), "0.30000000000000004"},
      {Json(1e21), "1e+21"},
      {Json(1.5e21), "1.5e+21"},
      {Json(123456789012345680000.0), "123456789012345680000.0"},
      {Json(1e-7), "1e-7"},
      {Json(2.5e-7), "2.5e-7"},
      {Json(0.000001), "0.000001"},
      {Json(0.0), "0.0"},
      {Json(-9007199254740993LL), "-9007199254740993"},
      {Json("q\"b\\s/\b\f\n\r\t\x01\x1f é ✓"), "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f é ✓\""},
      // UTF-16 order: a character outside the basic plane sorts before U+FF5E.
      {Json::parse(R"({"～":1,"😀":2,"Z":3,"a":4})"), R"({"Z":3,"a":4,"😀":2,"～":1})"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(canonicalJson(value), text) << value.dump();
  // JSON has no way to write NaN, so the writer has to throw instead of producing text that no
  // reader could parse.
  EXPECT_THROW(canonicalJson(Json(std::nan(""))), std::runtime_error);
}

// An empty library still writes all its members, as empty lists or an empty object, because the
// decoder refuses a document that lacks one.
TEST(SnapshotFormatTest, EmptyLibraryEncodesToPinnedBytes) {
  const LibrarySnapshot empty;
  EXPECT_EQ(canonicalJson(empty.toJson()),
            R"({"formatVersion":2,"libraries":[],"lyricsDocuments":[],"lyricsLines":[],"media":[],"mediaItems":[],)"
            R"("playlistEntries":[],"playlists":[],"presentations":[],"settings":{},"slideDecks":[],"slides":[],"translations":[]})");
  const GzipBlob blob = gzipAndHash(empty.toJson());
  // Fixed header: no time, no name, extra flags 0, operating system 255 on every platform.
  EXPECT_EQ(blob.bytes.left(10).toHex(), "1f8b08000000000000ff");
  // The compressed body is pinned as well as the header. Other deflate settings could give bytes
  // that inflate to the same text and still change the id.
  EXPECT_EQ(blob.bytes.toHex(),
            "1f8b08000000000000ff558eb10ec2300c44ff25331363e7322031b32006931a64e138c8364355f5df3152a2c276efce3edd92ee550bf81"
            "9d5a84a1af6bbc4745350424bc3e51a382b651b6b7e1714ff334f24fdaae044f0238f8ea5452f8699c9fc20beb576b3a3a2453b788c6896"
            "a13bc92368598398261c313f7bfae5a65d418cb7dff50345cf0d34d6000000");
  EXPECT_EQ(blob.sha256, u"30491fb9303411df15d1dd52bfa88c54122d901c2a74ca4863925d97bc976bad");
  EXPECT_EQ(blob.sha256, sha256Of(blob.bytes));
  // The id is the hash of the compressed bytes, not of the JSON text inside them.
  EXPECT_NE(blob.sha256, sha256Of(QByteArray::fromStdString(canonicalJson(empty.toJson()))));
  EXPECT_EQ(LibrarySnapshot::decode(blob.bytes), empty);
}

// Builds the same document with its members in another order and expects the same bytes. Without
// this, one library could end up under several blob ids.
TEST(SnapshotFormatTest, EqualDocumentsGiveEqualBlobs) {
  LibrarySnapshot s;
  s.slides = {Json::parse(R"({"id":"s1","aspect_ratio":1.0,"background_color":4278190080,"notes":null})")};
  s.settings = {{u"presentation.settings"_s, u"{\"a\":1}"_s}};
  s.media = {SnapshotMedia{u"k"_s, QString(64, u'a'), u"image"_s, u"a.png"_s, 10, u"/m/a.png"_s}};
  s.translations = {SnapshotTranslation{u"KJV"_s, QString(64, u'b'), 3}};
  Json reordered = Json::parse(canonicalJson(s.toJson()));
  // This copy keeps the member order it was given. The change of order comes from the loop over
  // the reversed keys below, which works because `ordered_json` lists members in the order they
  // were inserted.
  Json shuffled = Json::object();
  for (auto it = reordered.items().begin(); it != reordered.items().end(); ++it) shuffled[it.key()] = it.value();
  Json backwards = Json::object();
  std::vector<std::string> keys;
  for (const auto& [k, v] : shuffled.items()) keys.push_back(k);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) backwards[*k] = shuffled[*k];
  // Reorders a nested row too, since sorting the top level alone would pass without it. The ratio
  // has to be typed as 1.0: a plain 1 would parse as an integer and be written differently.
  backwards["slides"][0] = Json::parse(R"({"notes":null,"background_color":4278190080,"aspect_ratio":1.0,"id":"s1"})");
  EXPECT_EQ(gzipAndHash(s.toJson()), gzipAndHash(backwards));
  EXPECT_EQ(gzipAndHash(s.toJson()), gzipAndHash(s.toJson()));
  EXPECT_NE(canonicalJson(s.toJson()).find(R"("aspect_ratio":1.0)"), std::string::npos);
  EXPECT_EQ(canonicalJson(LibrarySnapshot::decode(gzipAndHash(s.toJson()).bytes).toJson()), canonicalJson(s.toJson()));
}

TEST(SnapshotFormatTest, DecodeRefusesWithItsMessages) {
  // Starts from a valid empty snapshot, applies one change and compresses the result, so each
  // refusal below has a single cause.
  const auto doc = [](const std::function<void(Json&)>& change) {
    Json j = LibrarySnapshot().toJson();
    change(j);
    return gzipRaw(QByteArray::fromStdString(j.dump()));
  };
  // Searching backwards from position 0 can match only at the start. Some checks compare just the
  // beginning of a message and leave its remaining detail open.
  const auto starts = [](const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; };
  // Plain JSON that was never compressed.
  EXPECT_TRUE(starts(decodeError(QByteArray::fromStdString(LibrarySnapshot().toJson().dump())), "Library snapshot is not gzip JSON: "));
  // Twelve bytes hold the ten-byte gzip header and two bytes more, so the stream breaks off inside
  // its data.
  EXPECT_TRUE(starts(decodeError(gzipRaw("{\"a\":1}").left(12)), "Library snapshot is not gzip JSON: "));
  // The byte C3 opens a two-byte character, but 28 is an ordinary "(" and cannot continue it.
  EXPECT_TRUE(starts(decodeError(gzipRaw("{\"a\":\"\xc3\x28\"}")), "Invalid UTF-8"));
  // These three bytes would encode U+D800, half of a surrogate pair, which UTF-8 does not allow.
  EXPECT_TRUE(starts(decodeError(gzipRaw("{\"a\":\"\xed\xa0\x80\"}")), "Invalid UTF-8"));
  EXPECT_TRUE(starts(decodeError(gzipRaw("{\"a\":")), "Invalid JSON"));
  EXPECT_EQ(decodeError(gzipRaw("[1]")), "Library snapshot must be a JSON object");
  EXPECT_EQ(decodeError(doc([](Json& j) { j["formatVersion"] = 3; })), "Unsupported library snapshot format 3");
  // The version must be an integer: the text "2" and the float 2.0 are both refused. The message
  // shows the value as JSON, which keeps the quotes and the ".0" visible, and a missing version is
  // reported as null.
  EXPECT_EQ(decodeError(doc([](Json& j) { j["formatVersion"] = "2"; })), "Unsupported library snapshot format \"2\"");
  EXPECT_EQ(decodeError(doc([](Json& j) { j["formatVersion"] = 2.0; })), "Unsupported library snapshot format 2.0");
  EXPECT_EQ(decodeError(doc([](Json& j) { j.erase("formatVersion"); })), "Unsupported library snapshot format null");
  EXPECT_EQ(decodeError(doc([](Json& j) { j.erase("translations"); })), "Malformed library snapshot: missing translations");
  EXPECT_EQ(decodeError(doc([](Json& j) { j.erase("media"); })), "Malformed library snapshot: missing media");
  EXPECT_EQ(decodeError(doc([](Json& j) { j["settings"]["k"] = 1; })), "Malformed library snapshot: setting k is not a string");
  EXPECT_EQ(decodeError(doc([](Json& j) { j["slides"] = Json::array({1}); })),
            "Malformed library snapshot: slides holds a row that is not an object");
  // The inner braces make an object with a single member, so the entry passes as a row and fails
  // on the first member it lacks.
  EXPECT_EQ(decodeError(doc([](Json& j) { j["media"] = Json::array({{{"mediaKey", "k"}}}); })),
            "Malformed library snapshot: missing sha256");

  // Version 1 reads like 2; a media entry without thumbnail members reads with both null; other
  // top-level members are ignored.
  const QByteArray v1 = doc([](Json& j) {
    j["formatVersion"] = 1;
    j["extra"] = true;
    j["media"] = Json::array({{{"mediaKey", "k"}, {"sha256", "s"}, {"mediaType", "video"}, {"fileName", "a.mp4"},
                               {"sizeBytes", 4}, {"originalFilePath", "C:\\m\\a.mp4"}}});
  });
  const LibrarySnapshot read = LibrarySnapshot::decode(v1);
  // The version that was read is kept, not raised to 2.
  EXPECT_EQ(read.formatVersion, 1);
  ASSERT_EQ(read.media.size(), 1u);
  EXPECT_EQ(read.media[0].thumbnailSha256, std::nullopt);
  EXPECT_EQ(read.media[0].originalThumbnailPath, std::nullopt);
}

TEST(SnapshotFormatTest, BlobInflatingPastTheCapIsRefused) {
  // The same bound as the real 1 GiB, at a size a test can afford.
  const QByteArray text = "{\"formatVersion\":2,\"pad\":\"" + QByteArray(3 << 20, ' ') + "\"}";
  const QByteArray blob = gzipRaw(text);
  // Three mebibytes of spaces shrink to less than 64 KiB, so a limit on the compressed size would
  // not notice this blob.
  EXPECT_LT(blob.size(), 64 << 10);
  const std::string error = decodeError(blob, 1 << 20);
  EXPECT_EQ(error, "Library snapshot is not gzip JSON: more than 1048576 bytes inflated");
  // Under a cap of 8 MiB the same blob inflates fully and fails on its content instead, which
  // shows that the cap caused the first refusal.
  EXPECT_EQ(decodeError(blob, 8 << 20), "Malformed library snapshot: missing slideDecks");
}

// A document of many megabytes is deflated a megabyte at a time, into the very bytes of one
// pass (the blob id a library had stays its id), and a stop ends the gzip, the inflate and the
// read of a snapshot at their next step.
TEST(SnapshotFormatTest, ALargeBlobKeepsItsIdAndAStopEndsItsWorkMidway) {
  // The canonical text comes to about 9.5 million bytes: enough for several steps of a megabyte,
  // yet under the limit of 16 MiB used to inflate it below.
  Json verses = Json::array();
  for (int i = 0; i < 300000; ++i) verses.push_back("Verse " + std::to_string(i) + " of the long text");
  const GzipBlob blob = gzipAndHash(verses);
  EXPECT_EQ(blob.sha256, u"2dfbfb95cff0e1a085e919880dbd282a6fb0a2ab674ce5c22ea5b2b5eac28196");
  EXPECT_EQ(gunzip(blob.bytes, 16 << 20), QByteArray::fromStdString(canonicalJson(verses)));

  WorkerStop stop;
  // The stop is set before the calls, so each of them has to notice it by itself. `blob` was made
  // earlier, which leaves the stop as the only reason for `gunzip` to fail.
  stop.stop();
  EXPECT_THROW(gzipAndHash(verses, &stop), OperationCancelled);
  EXPECT_THROW(gunzip(blob.bytes, 16 << 20, &stop), OperationCancelled);
  // A snapshot this small must honour the stop as well, not just one that takes many steps.
  const QByteArray snapshot = gzipAndHash(LibrarySnapshot().toJson()).bytes;
  EXPECT_THROW(LibrarySnapshot::decode(snapshot, kSnapshotInflateLimit, &stop), OperationCancelled);
  EXPECT_EQ(LibrarySnapshot::decode(snapshot, kSnapshotInflateLimit, nullptr), LibrarySnapshot());
}

}  // namespace
