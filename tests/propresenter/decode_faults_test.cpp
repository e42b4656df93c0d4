// Damaged and hostile ProPresenter 7 bytes: every fault is a value that says which message it
// was found in and where, the target is left empty, and libprotobuf refuses the same bytes.
#include "propresenter/pp7_wire.h"
#include "tivro_propresenter/src/gen/collection_element_type.pb.h"
#include "tivro_propresenter/src/gen/effects.pb.h"
#include "tivro_propresenter/src/gen/graphics_data.pb.h"
#include "tivro_propresenter/src/gen/input.pb.h"
#include "tivro_propresenter/src/gen/pp7_decode.h"
#include "tivro_propresenter/src/gen/rv_timestamp.pb.h"

#include <gtest/gtest.h>

#include <memory>

using PbMessage = google::protobuf::Message;

namespace tivro::test {
namespace {

// Feeds damaged wire bytes to decodePp7 and checks the error value it returns: the kind of fault,
// the innermost message, the field number and the byte offset. A table pairs bytes with the
// expected error, and one test runs it and then asks libprotobuf to refuse the same input. Further
// tests pin the nesting limit from both sides, the wording of descriptions, and the caps on input
// size and decoded content. The prototype is a reference, so it must name an object that outlives
// the table, as the generated default instances do.
struct FaultCase {
  const char* what;
  const PbMessage& prototype;
  QByteArray bytes;
  Pp7DecodeFault fault;
  const char* message;  // where the fault is reported
  int field;
  qint64 offset;  // below 0: counted back from the end of input
};

// A CollectionElementType whose parentCollection (3) nests `levels` deep below the root.
QByteArray nestedCollections(int levels) {
  // Builds from the inside out: each pass wraps the bytes so far as field 3 of a new message, and
  // 0 levels gives empty input. The innermost field is just a key and a zero length, so its key
  // lies two bytes before the end.
  Pp7Wire inner;
  for (int i = 0; i < levels; ++i) inner = Pp7Wire().message(3, inner);
  return inner.bytes();
}

// A Color carrying unknown groups (field 50) nested `levels` deep.
QByteArray nestedGroups(int levels) {
  Pp7Wire w;
  // The starts come first and then as many ends, so the groups close inside one another. Field 50
  // needs a two-byte key (50 * 8 + 3 = 403), which puts the 101st start at byte 200.
  for (int i = 0; i < levels; ++i) w.key(50, 3);
  for (int i = 0; i < levels; ++i) w.key(50, 4);
  return w.bytes();
}

// Offsets count from the start of the whole input and mostly point at the key of the failing
// field, also inside a nested message: after one byte each of outer key and length, the inner key
// is at byte 2. An unclosed group instead reports the end of input, byte 4. When the key itself
// can't be read, the field is 0.
std::vector<FaultCase> faultCases() {
  using namespace rv::data;
  const auto& color = Color::default_instance();
  // In the row with the cut double, nine more bytes follow the two that the Point holds, so a
  // reader that checked only the end of input would run on into the next field.
  return {
      {"field number 0", color, Pp7Wire().varint(0, 1).bytes(), Pp7DecodeFault::fieldNumberZero,
       "rv.data.Color", 0, 0},
      {"field number 0, length-delimited", color, Pp7Wire().floatValue(1, 1).text(0, "x").bytes(),
       Pp7DecodeFault::fieldNumberZero, "rv.data.Color", 0, 5},
      {"input ends in a key", color, QByteArray("\x80", 1), Pp7DecodeFault::truncated, "rv.data.Color", 0, 0},
      {"input ends in a varint", Timestamp::default_instance(), Pp7Wire().key(1, 0).raw("\x80").bytes(),
       Pp7DecodeFault::truncated, "rv.data.Timestamp", 1, 0},
      {"input ends in a float", color, Pp7Wire().key(1, 5).raw("ab").bytes(), Pp7DecodeFault::truncated,
       "rv.data.Color", 1, 0},
      {"input ends in a length", color, Pp7Wire().key(51, 2).raw("\x80").bytes(), Pp7DecodeFault::truncated,
       "rv.data.Color", 51, 0},
      {"a length past the end of input", URL::default_instance(),
       Pp7Wire().key(1, 2).rawVarint(10).raw("abc").bytes(), Pp7DecodeFault::badLength, "rv.data.URL", 1, 0},
      {"a length past its enclosing message", Media::default_instance(),
       Pp7Wire().message(2, Pp7Wire().key(1, 2).rawVarint(50).raw("x")).text(3, "metadata").bytes(),
       Pp7DecodeFault::badLength, "rv.data.URL", 1, 2},
      {"a double cut by its enclosing message", Graphics_Rect::default_instance(),
       Pp7Wire().message(1, Pp7Wire().key(1, 1).raw("ab")).doubleValue(2, 1.0).bytes(),
       Pp7DecodeFault::truncated, "rv.data.Graphics.Point", 1, 2},
      {"a length of more than five bytes", color,
       Pp7Wire().key(51, 2).raw("\x81\x80\x80\x80\x80\x00").bytes(), Pp7DecodeFault::badLength,
       "rv.data.Color", 51, 0},
      {"a varint of eleven bytes", Timestamp::default_instance(),
       Pp7Wire().key(1, 0).raw(QByteArray(10, '\xff')).raw("\x01").bytes(), Pp7DecodeFault::malformed,
       "rv.data.Timestamp", 1, 0},
      {"a key of six bytes", color, QByteArray("\x88\x80\x80\x80\x80\x00", 6), Pp7DecodeFault::badKey,
       "rv.data.Color", 0, 0},
      {"wire type 6", color, Pp7Wire().key(1, 6).bytes(), Pp7DecodeFault::badWireType, "rv.data.Color", 1, 0},
      {"wire type 7", color, Pp7Wire().key(9, 7).bytes(), Pp7DecodeFault::badWireType, "rv.data.Color", 9, 0},
      {"a group end without a start", color, Pp7Wire().key(5, 4).bytes(), Pp7DecodeFault::groupMismatch,
       "rv.data.Color", 5, 0},
      {"a group end of another field", color, Pp7Wire().key(50, 3).key(51, 4).bytes(),
       Pp7DecodeFault::groupMismatch, "rv.data.Color", 51, 2},
      {"a group never closed", color, Pp7Wire().key(50, 3).varint(1, 1).bytes(), Pp7DecodeFault::truncated,
       "rv.data.Color", 50, 4},
      {"a group end inside a nested message", Graphics_Rect::default_instance(),
       Pp7Wire().message(1, Pp7Wire().key(1, 4)).bytes(), Pp7DecodeFault::groupMismatch,
       "rv.data.Graphics.Point", 1, 2},
      {"a packed double list of three bytes", Graphics_Stroke::default_instance(),
       Pp7Wire().delimited(4, "abc").bytes(), Pp7DecodeFault::badPacked, "rv.data.Graphics.Stroke", 4, 0},
      {"a packed integer list ending inside a value", AudioInput_BehaviorMode_AutoOn::default_instance(),
       Pp7Wire().delimited(1, "\x05\x80").bytes(), Pp7DecodeFault::badPacked,
       "rv.data.AudioInput.BehaviorMode.AutoOn", 1, 0},
      {"messages nested 101 levels below the root", CollectionElementType::default_instance(),
       nestedCollections(101), Pp7DecodeFault::tooDeep, "rv.data.CollectionElementType", 3, -2},
      {"unknown groups nested 101 levels below the root", color, nestedGroups(101), Pp7DecodeFault::tooDeep,
       "rv.data.Color", 50, 200},
  };
}

TEST(Pp7Decode, FaultsAreValuesNamingTheMessage) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<PbMessage> m(c.prototype.New());
    // Without this seed the size check below would also pass for a decoder that never touched its
    // target.
    m->GetReflection()->MutableUnknownFields(m.get())->AddVarint(99, 1);  // must be cleared
    const auto error = decodePp7(c.bytes, *m);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault, c.fault);
    EXPECT_EQ(error->message, QString::fromLatin1(c.message));
    EXPECT_EQ(error->field, c.field);
    // A negative offset spares the table a computed length. With 101 nested collections, lengths
    // above 127 take two bytes, so the input is 239 bytes long and -2 stands for byte 237.
    EXPECT_EQ(error->offset, c.offset < 0 ? c.bytes.size() + c.offset : c.offset);
    EXPECT_TRUE(error->description().startsWith(QString::fromLatin1(c.message) + ": "));
    EXPECT_EQ(m->ByteSizeLong(), 0u);
    std::unique_ptr<PbMessage> plain(c.prototype.New());
    EXPECT_FALSE(plain->ParseFromArray(c.bytes.data(), int(c.bytes.size())));
  }
}

TEST(Pp7Decode, NestingOf100LevelsIsTheLimit) {
  const QByteArray bytes = nestedCollections(100);
  const auto decoded = decodePp7Message<rv::data::CollectionElementType>(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error->description().toStdString();
  const rv::data::CollectionElementType* level = &decoded.message;
  int depth = 0;
  // The has_ test tells a written child from the default instance that parentcollection() returns
  // when there is none, so the walk ends at the innermost message.
  while (level->has_parentcollection()) {
    level = &level->parentcollection();
    ++depth;
  }
  EXPECT_EQ(depth, 100);
  // The same limit as libprotobuf's own, one level either side.
  rv::data::CollectionElementType plain;
  EXPECT_TRUE(plain.ParseFromArray(bytes.data(), int(bytes.size())));
  const QByteArray deeper = nestedCollections(101);
  EXPECT_FALSE(plain.ParseFromArray(deeper.data(), int(deeper.size())));
  // Unknown groups may also reach 100 levels, although their contents have no message type to
  // decode into.
  EXPECT_TRUE(decodePp7Message<rv::data::Color>(nestedGroups(100)).ok());
}

TEST(Pp7Decode, DescriptionsSayWhatAndWhere) {
  const auto truncated = decodePp7Message<rv::data::Color>(Pp7Wire().key(1, 5).raw("ab").bytes());
  ASSERT_TRUE(truncated.error);
  EXPECT_EQ(truncated.error->description(), "rv.data.Color: the input ends inside field 1 (byte 0)");
  const auto tooLong =
      decodePp7Message<rv::data::URL>(Pp7Wire().varint(3, 1).key(1, 2).rawVarint(300).raw("abc").bytes());
  ASSERT_TRUE(tooLong.error);
  // The leading varint field takes two bytes, so the failing key is at byte 2. The 3 counts what
  // is left after the two-byte length, not after the key.
  EXPECT_EQ(tooLong.error->description(), "rv.data.URL: field 1 claims 300 bytes, 3 remain (byte 2)");
}

TEST(Pp7Decode, InputAndContentSizesAreCapped) {
  // Zero bytes would otherwise fail as field number 0, so this fault shows that the size is
  // checked before the first key is read.
  const auto big = decodePp7Message<rv::data::Color>(QByteArray(kPp7MaxFileBytes + 1, '\0'));
  ASSERT_TRUE(big.error);
  EXPECT_EQ(big.error->fault, Pp7DecodeFault::fileTooLarge);

  // Two bytes on the wire per empty variable, far more once decoded.
  const QByteArray emptyVariable("\x3a\x00", 2);  // field 7, length 0
  // These 20,000,000 bytes get past the file size check, so the fault comes from the separate cap
  // on decoded content.
  const auto amplified = decodePp7Message<rv::data::Effect>(emptyVariable.repeated(10'000'000));
  ASSERT_TRUE(amplified.error);
  EXPECT_EQ(amplified.error->fault, Pp7DecodeFault::contentTooLarge);
  EXPECT_EQ(amplified.error->message, "rv.data.Effect");

  // A hundredth of that count must still decode in full, which guards against a content cap set
  // too low.
  const auto plenty = decodePp7Message<rv::data::Effect>(emptyVariable.repeated(100'000));
  ASSERT_TRUE(plenty.ok());
  EXPECT_EQ(plenty.message.variables_size(), 100'000);
}

}  // namespace
}  // namespace tivro::test
