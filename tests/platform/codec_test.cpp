/*
 * Checks the codecs that turn channel values, method calls and results into bytes and back, along
 * with the value type they carry. Values built in memory are encoded, decoded and compared, while
 * hand-written hex buffers pin the byte layout and the input that must be refused. A decode yields
 * a result that is asked for ok() and holds either a value or an error text. Method calls and
 * envelopes reuse the value layout, so their tests build on the same bytes. The tests share two
 * small builders and no mutable state, so their order does not matter.
 */
#include "platform/channel/standard_message_codec.h"
#include "platform/channel/standard_method_codec.h"
#include "platform/channel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tivro {
namespace {

// Adjacent string literals merge into one, so callers can spell a buffer field by field: "0d03"
// "07017a" becomes the five bytes 0d 03 07 01 7a.
QByteArray codecHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

// Mixes string, int64, int32 and list keys with empty and nested containers. The string keys are
// out of alphabetical order, so a decoder that sorted them would give different bytes on
// re-encoding. The double sits deep inside, where its padding depends on everything written before
// it.
EncodableValue codecNestedSample() {
  return EncodableMap{
      {"zeta", EncodableList{std::int32_t(1), EncodableList{true, EncodableValue()}, "ü"}},
      {"alpha", EncodableMap{{"deeper", EncodableMap{{std::int32_t(7), 0.25}}}}},
      {std::int64_t(9), EncodableList{}},
      {EncodableList{"key", "as", "list"}, QByteArray("\x00\x01", 2)},
      {"mid", EncodableMap{}},
  };
}

TEST(StandardMessageCodec, RoundTripsEveryKindUnchanged) {
  const std::vector<EncodableValue> cases = {
      EncodableValue(),
      true,
      false,
      std::int32_t(0),
      std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(),
      0.1,
      -0.0,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(),
      "ü",
      "",
      QString::fromUtf8("\xF0\x9F\x98\x80 and \xEF\xBB\xBF inside"),
      QString::fromUtf8("\xEF\xBB\xBF" "leading byte-order mark"),
      QString(253, QChar('a')),
      QString(254, QChar('b')),
      QString(65535, QChar('c')),
      QString(65536, QChar('d')),
      QByteArray(),
      QByteArray("\x00\xff\x7f bytes", 9),
      QByteArray(70000, '\x5a'),
      std::vector<std::int32_t>{},
      std::vector<std::int32_t>{1, -1, std::numeric_limits<std::int32_t>::min()},
      std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::max(), 0},
      std::vector<float>{1.5f, -0.25f},
      std::vector<double>{0.1, 1e300},
      EncodableList{},
      EncodableList{0.5, std::int32_t(1), std::vector<double>{2.0}, "x", std::vector<float>{3.0f}},
      codecNestedSample(),
  };
  // Each case goes through encode, decode and encode again. A failed decode ends the whole test,
  // because the lines after the ASSERT read the decoded value.
  for (const EncodableValue& value : cases) {
    const QByteArray bytes = StandardMessageCodec::encode(value);
    const auto decoded = StandardMessageCodec::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << value.toDebugString().toStdString() << ": " << decoded.error().toStdString();
    EXPECT_EQ(decoded.value(), value);
    EXPECT_EQ(decoded->kind(), value.kind());
    // Comparing bytes catches what a comparison of values can miss: -0.0 equals 0.0 as a double,
    // but the two differ in the sign bit.
    EXPECT_EQ(StandardMessageCodec::encode(decoded.value()), bytes);
  }
}

// The same number in three kinds makes three different values, and the type byte on the wire keeps
// them apart, so 1 sent as an int64 does not come back as an int32.
TEST(StandardMessageCodec, KeepsIntegerKindsAndDoublesApart) {
  const EncodableValue int32 = std::int32_t(1);
  const EncodableValue int64 = std::int64_t(1);
  const EncodableValue float64 = 1.0;
  EXPECT_NE(int32, int64);
  EXPECT_NE(int64, float64);
  EXPECT_TRUE(StandardMessageCodec::decode(StandardMessageCodec::encode(int32))->isInt32());
  EXPECT_TRUE(StandardMessageCodec::decode(StandardMessageCodec::encode(int64))->isInt64());
  EXPECT_TRUE(StandardMessageCodec::decode(StandardMessageCodec::encode(float64))->isDouble());
}

TEST(StandardMessageCodec, KeepsMapKeyOrderAndLetsARepeatedKeyTakeTheLaterValue) {
  const auto decoded = StandardMessageCodec::decode(
      codecHex("0d03"
               "07017a" "0301000000"    // "z": 1
               "070161" "0302000000"    // "a": 2
               "07017a" "0303000000"));  // "z": 3
  ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
  const EncodableMap& map = *decoded->asMap();
  ASSERT_EQ(map.size(), 2);
  // The repeated key keeps its first place and only its value changes: z=1, a=2, z=3 ends as z=3,
  // a=2 with two entries.
  EXPECT_EQ(map.begin()->first, EncodableValue("z"));
  EXPECT_EQ(map.begin()->second, EncodableValue(std::int32_t(3)));
  EXPECT_EQ(std::next(map.begin())->first, EncodableValue("a"));
}

// Pins exact bytes, which round trips cannot do: an encoder and decoder that shared the same
// mistake would still agree with each other.
TEST(StandardMessageCodec, WritesTheStandardBinaryLayout) {
  struct Golden {
    EncodableValue value;
    // Lowercase and without separators, to match what toHex() returns.
    const char* hex;
  };
  // Multi-byte numbers are little-endian, and string sizes count UTF-8 bytes, so the single
  // character ü has size 2. Arrays are padded to their item size after the count: two int32 items
  // start at offset 4, after 09 02 and two zero bytes, and int64 items start at offset 8. A lone
  // int32 or int64 follows its type byte with no padding.
  const std::vector<Golden> goldens = {
      {EncodableValue(), "00"},
      {true, "01"},
      {false, "02"},
      {std::int32_t(1), "0301000000"},
      {std::int32_t(-2), "03feffffff"},
      {std::numeric_limits<std::int64_t>::min(), "040000000000000080"},
      // A double is padded to a multiple of 8 from the buffer start.
      {0.1, "06" "00000000000000" "9a9999999999b93f"},
      {EncodableList{1.0}, "0c0106" "0000000000" "000000000000f03f"},
      {"ü", "0702c3bc"},
      {QByteArray("\x01\x02\x03", 3), "0803010203"},
      {std::vector<std::int32_t>{1, -1}, "0902" "0000" "01000000ffffffff"},
      {std::vector<std::int64_t>{1}, "0a01" "000000000000" "0100000000000000"},
      {std::vector<float>{1.0f}, "0e01" "0000" "0000803f"},
      {std::vector<double>{1.0}, "0b01" "000000000000" "000000000000f03f"},
      {EncodableList{std::int32_t(1), "a"}, "0c02" "0301000000" "070161"},
      {EncodableMap{{"a", true}}, "0d01" "070161" "01"},
  };
  for (const Golden& golden : goldens) {
    EXPECT_EQ(StandardMessageCodec::encode(golden.value).toHex(), QByteArray(golden.hex))
        << golden.value.toDebugString().toStdString();
  }
  // Sizes: one byte below 254, then 254 with 16 bits, then 255 with 32 bits.
  EXPECT_EQ(StandardMessageCodec::encode(QString(253, QChar('a'))).left(2).toHex(), "07fd");
  // In fe fe00 the first fe is the escape and the next two bytes are 254 in little-endian order.
  // The values 254 and 255 cannot be one-byte sizes because they announce the wider forms. 65535
  // is the largest size that fits 16 bits.
  EXPECT_EQ(StandardMessageCodec::encode(QString(254, QChar('a'))).left(4).toHex(), "07fefe00");
  EXPECT_EQ(StandardMessageCodec::encode(QString(65535, QChar('a'))).left(4).toHex(), "07feffff");
  EXPECT_EQ(StandardMessageCodec::encode(QString(65536, QChar('a'))).left(6).toHex(), "07ff00000100");
}

// A value is complete only at its last byte, since fixed widths, sizes and counts all say how much
// must follow. The int32 5 takes five bytes, so cuts to 1 through 4 must fail. The string of 300
// is long enough for a 16-bit size, 07 fe 2c01, so cuts also land inside the size itself.
TEST(StandardMessageCodec, DecodesEveryTruncatedBufferToAnError) {
  const std::vector<EncodableValue> samples = {
      std::int32_t(5), std::int64_t(5), 0.1, "text", QByteArray("ab"), std::vector<double>{1.0, 2.0},
      std::vector<std::int32_t>{3}, QString(300, 'x'), codecNestedSample(),
  };
  for (const EncodableValue& sample : samples) {
    const QByteArray bytes = StandardMessageCodec::encode(sample);
    for (qsizetype length = 1; length < bytes.size(); ++length) {
      // The view ends inside a live buffer, so the bytes after the cut are still in memory. A
      // decoder that read past the view's length would find the rest of the value and succeed,
      // which the check below would report.
      const auto decoded = StandardMessageCodec::decode(QByteArrayView(bytes).first(length));
      EXPECT_FALSE(decoded.ok()) << sample.toDebugString().toStdString() << " cut to " << length;
    }
  }
}

TEST(StandardMessageCodec, RefusesMalformedBuffersWithoutCrashingOrAllocatingTheClaimedSize) {
  struct Bad {
    const char* what;
    QByteArray bytes;
  };
  // One-item lists inside each other with a null at the centre. Each count is truthful and no
  // bytes are left over, so the nesting depth is the only ground for refusal.
  QByteArray deep;
  for (int i = 0; i < 100000; ++i) deep.append("\x0c\x01", 2);
  deep.append('\0');
  // Claimed counts have to be held against the bytes that remain: the map promises 65535 entries
  // but carries one null key and one null value. In the text that is not UTF-8, c3 opens a
  // two-byte sequence and 28 cannot continue it. The cut double array ends at offset 3, while its
  // item would start at offset 8.
  const std::vector<Bad> cases = {
      {"unknown type 15", codecHex("0f")},
      {"unknown type 16", codecHex("10")},
      {"unknown type 255", codecHex("ff")},
      {"unknown type inside a list", codecHex("0c02" "00" "2a")},
      {"list claims 2^32-1 items", codecHex("0cffffffffff00")},
      {"map claims 65535 entries", codecHex("0dfeffff0000")},
      {"string claims more bytes than remain", codecHex("07feffff6162")},
      {"int64 array claims 2^32-1 items", codecHex("0affffffffff000000" "0000000000000000")},
      {"double array cut in its padding", codecHex("0b0100")},
      {"size escape without its size", codecHex("07fe01")},
      {"string that is not UTF-8", codecHex("0702c328")},
      {"bytes after the value", codecHex("0000")},
      {"nested a hundred thousand deep", deep},
  };
  for (const Bad& bad : cases) {
    const auto decoded = StandardMessageCodec::decode(bad.bytes);
    EXPECT_FALSE(decoded.ok()) << bad.what;
    EXPECT_FALSE(decoded.error().isEmpty()) << bad.what;
  }
}

TEST(StandardMessageCodec, SurvivesRandomAndMutatedBuffers) {
  // A fixed seed, with plain remainders instead of library distributions, gives the same buffers
  // on each run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  const QByteArray valid = StandardMessageCodec::encode(codecNestedSample());
  for (int round = 0; round < 20000; ++round) {
    QByteArray bytes;
    // Even rounds decode noise and odd rounds decode a damaged copy of a valid buffer, which
    // reaches deeper into nested containers.
    if (round % 2 == 0) {
      bytes.resize(qsizetype(random() % 48));
      // Small bytes keep the noise close to known type bytes and short sizes, so decoding often
      // gets past the first byte. The occasional ff tries the 32-bit size escape.
      for (char& byte : bytes) byte = char(random() % 20 == 0 ? 0xff : random() % 16);
    } else {
      bytes = valid;
      // Overwrites three positions picked at random. The same position can come up twice, so a
      // round may change fewer than three bytes.
      for (int flips = 0; flips < 3; ++flips) bytes[qsizetype(random() % std::uint32_t(bytes.size()))] = char(random());
    }
    const auto decoded = StandardMessageCodec::decode(bytes);
    // Success is a legitimate outcome here, for example when the damage only hits the payload of a
    // number. The encoding cannot be empty, as even null takes one byte.
    if (decoded.ok()) {
      // Whatever decodes must encode again without trouble.
      EXPECT_FALSE(StandardMessageCodec::encode(decoded.value()).isEmpty());
    } else {
      EXPECT_FALSE(decoded.error().isEmpty());
    }
  }
}

// A call is the name followed by the arguments, both as ordinary values. An envelope starts with
// 00 for success or 01 for an error, and an error then carries code, message and details.
TEST(StandardMethodCodec, EncodesCallsAndEnvelopesInTheStandardLayout) {
  EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"m", {}}).toHex(), "07016d00");
  EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(std::int32_t(1)).toHex(), "000301000000");
  // Alignment counts from the start of the envelope.
  EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(1.0).toHex(), "0006" "000000000000" "000000000000f03f");
  EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope({"bad", "oops", {}}).toHex(), "01" "0703626164" "07046f6f7073" "00");
  // An empty message is written as null, the single byte 00, and not as a string of size zero.
  EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope({"c", "", std::int32_t(2)}).toHex(), "01" "070163" "00" "0302000000");
  // Not implemented has no envelope byte; the empty buffer itself is the answer.
  EXPECT_TRUE(StandardMethodCodec::encodeResult(MethodResult::notImplemented()).isEmpty());
}

TEST(StandardMethodCodec, RoundTripsCallsAndResults) {
  const MethodCall call{"setScene", EncodableMap{{"scene", codecNestedSample()}, {"preloadOnly", false}}};
  const auto decodedCall = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
  ASSERT_TRUE(decodedCall.ok()) << decodedCall.error().toStdString();
  EXPECT_EQ(decodedCall.value(), call);

  const std::vector<MethodResult> results = {
      MethodResult::success(),
      MethodResult::success(EncodableList{0.1, "ü"}),
      MethodResult::failure("invalid_args", "Expected map arguments."),
      MethodResult::failure("code", "", EncodableMap{{"detail", std::int64_t(3)}}),
      MethodResult::notImplemented(),
  };
  // Covers the two special forms on the way back: the null message has to return as an empty
  // string, and the empty buffer as not implemented.
  for (const MethodResult& result : results) {
    const auto decoded = StandardMethodCodec::decodeResult(StandardMethodCodec::encodeResult(result));
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value(), result);
  }
}

TEST(StandardMethodCodec, RefusesMalformedCallsAndEnvelopes) {
  EXPECT_FALSE(StandardMethodCodec::decodeMethodCall({}).ok());
  // Both values in this buffer are well formed, the int32 1 and a null, so only the kind of the
  // first one is wrong.
  EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(codecHex("030100000000")).ok()) << "name is not a string";
  EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(codecHex("07016d")).ok()) << "no arguments";
  EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(codecHex("07016d0000")).ok()) << "trailing bytes";

  // An empty buffer is refused here, although decodeResult reads the same buffer as not
  // implemented.
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope({}).ok());
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("00")).ok()) << "success without value";
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("000000")).ok()) << "trailing bytes";
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("0200")).ok()) << "unknown envelope";
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("01" "0301000000" "00" "00")).ok()) << "code not text";
  // The 01 after the code is the value true. A null in that place would be accepted as an empty
  // message.
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("01" "070163" "01" "00")).ok()) << "message not text";
  EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(codecHex("01" "070163" "00")).ok()) << "no details";

  // A stack trace as a fourth value is accepted and dropped.
  const auto withTrace = StandardMethodCodec::decodeEnvelope(codecHex("01" "070163" "00" "00" "070174"));
  ASSERT_TRUE(withTrace.ok()) << withTrace.error().toStdString();
  EXPECT_EQ(withTrace->error.code, "c");
}

// asNumber widens both integer kinds to double. asInteger takes either integer kind but no double,
// not even 3.0. asInt32 does not narrow an int64, even when the number would fit.
TEST(EncodableValue, ReadersConvertOnlyWhereTheyPromise) {
  EXPECT_EQ(EncodableValue(std::int32_t(3)).asNumber(), 3.0);
  // 2 to the power of 40 is too large for 32 bits but exact in a double, so the comparison needs
  // no tolerance.
  EXPECT_EQ(EncodableValue(std::int64_t(1) << 40).asNumber(), double(std::int64_t(1) << 40));
  EXPECT_EQ(EncodableValue(2.5).asNumber(), 2.5);
  EXPECT_EQ(EncodableValue("3").asNumber(), std::nullopt);

  EXPECT_EQ(EncodableValue(std::int32_t(-3)).asInteger(), -3);
  EXPECT_EQ(EncodableValue(std::int64_t(1) << 40).asInteger(), std::int64_t(1) << 40);
  EXPECT_EQ(EncodableValue(3.0).asInteger(), std::nullopt);
  EXPECT_EQ(EncodableValue(std::int64_t(3)).asInt32(), std::nullopt);
  EXPECT_EQ(EncodableValue(std::int32_t(1)).asBool(), std::nullopt);

  const EncodableValue map = EncodableMap{{"width", 1280.0}, {std::int32_t(1), "one"}};
  EXPECT_EQ(map.value(u"width").asNumber(), 1280.0);
  // A missing key and a value that is not a map both read as null, so callers can chain lookups
  // without checking the kind first.
  EXPECT_TRUE(map.value(u"height").isNull());
  EXPECT_TRUE(EncodableValue(EncodableList{}).value(u"width").isNull());
  EXPECT_EQ(*map.asMap()->find(EncodableValue(std::int32_t(1))), EncodableValue("one"));
}

TEST(EncodableValue, ConvertsJsonKeepingOrderAndNumberKinds) {
  const auto json = nlohmann::ordered_json::parse(
      R"({"type":"external-output","role":"stage","n":[1,5000000000,2.5,true,null],"z":{"b":1,"a":2}})");
  const EncodableValue value = EncodableValue::fromJson(json);
  const EncodableList& numbers = *value.value(u"n").asList();
  // The kind follows the number: 1 fits an int32, 5000000000 exceeds 2147483647 and becomes an
  // int64, and 2.5 has a fraction.
  EXPECT_TRUE(numbers[0].isInt32());
  EXPECT_TRUE(numbers[1].isInt64());
  EXPECT_TRUE(numbers[2].isDouble());
  EXPECT_EQ(value.asMap()->begin()->first, EncodableValue("type"));
  EXPECT_EQ(value.toJson(), json);
  // The JSON library treats 1 and 1.0 as equal, so only the text shows whether an integer came
  // back as a floating-point number.
  EXPECT_EQ(value.toJson().dump(), json.dump());
}

}  // namespace
}  // namespace tivro
