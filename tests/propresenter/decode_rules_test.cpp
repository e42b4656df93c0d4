// How ProPresenter 7 bytes decode: presence, repeats, one-of groups, unknown numbers and
// enumeration values, packed lists, text. Each case is hand-written wire format, so it also
// covers inputs our own messages would never serialise.
#include "propresenter/pp7_wire.h"
#include "tivro_propresenter/src/gen/effects.pb.h"
#include "tivro_propresenter/src/gen/graphics_data.pb.h"
#include "tivro_propresenter/src/gen/input.pb.h"
#include "tivro_propresenter/src/gen/pp7_decode.h"
#include "tivro_propresenter/src/gen/pp7_roots.h"
#include "tivro_propresenter/src/gen/rv_timestamp.pb.h"

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using PbMessage = google::protobuf::Message;

namespace tivro::test {
namespace {

// Decodes hand-written wire bytes with decodePp7 and checks what the message then holds. Two
// builders pair bytes with a lambda that inspects the result through the generated accessors: one
// covers small shared messages, the other presentations, actions, slides and playlists. RulesHold
// joins both lists, runs the lambda on the decoded message and compares its encoding with that of
// a libprotobuf parse of the same bytes, so a rule has to hold in both readers. A last test checks
// that unknown fields come back out when a message is encoded again.
struct RuleCase {
  const char* rule;
  const PbMessage& prototype;
  QByteArray bytes;
  std::function<void(const PbMessage&)> check;
};

template <typename T>
const T& as(const PbMessage& m) {
  // Unchecked cast: T must be the type of the row's prototype, because the message under test
  // comes from prototype.New(). A row that names another type still compiles and then reads the
  // wrong object.
  return static_cast<const T&>(m);
}

const google::protobuf::UnknownFieldSet& unknownOf(const PbMessage& m) {
  // Goes through reflection because a check receives only the base type; this works whatever
  // message the row decodes.
  return m.GetReflection()->GetUnknownFields(m);
}

// Stroke.pattern (4) as one packed run or as one field per value.
QByteArray strokePattern(bool packed) {
  // Unpacked, each value has its own key, giving two fields of nine bytes.
  if (!packed) return Pp7Wire().doubleValue(4, 1.5).doubleValue(4, 2.5).bytes();
  const double values[] = {1.5, 2.5};
  // Packed, one key and one length of 16 cover both doubles.
  return Pp7Wire().delimited(4, Pp7Wire().rawFixed(values, sizeof values).bytes()).bytes();
}

std::vector<RuleCase> ruleCases() {
  using namespace rv::data;
  std::vector<RuleCase> cases;
  cases.push_back(
      {"empty input is an empty message", Color::default_instance(), QByteArray(), [](const PbMessage& m) {
         // Size 0 also rules out leftover unknown fields, since they count towards the encoded
         // size.
         EXPECT_EQ(m.ByteSizeLong(), 0u);
         EXPECT_FALSE(as<Color>(m).has_alpha());
       }});
  cases.push_back({"an unwritten field is absent and reads as its default", Color::default_instance(),
                   Pp7Wire().floatValue(1, 1.0f).bytes(), [](const PbMessage& m) {
                     const auto& c = as<Color>(m);
                     EXPECT_EQ(c.red(), 1.0f);
                     // Reading an absent field is valid and gives the default, so the value alone
                     // can't tell absent from a written zero.
                     EXPECT_EQ(c.green(), 0.0f);
                     EXPECT_EQ(c.blue(), 0.0f);
                     EXPECT_FALSE(c.has_alpha());
                   }});
  cases.push_back({"a field written as 0 is present", Color::default_instance(),
                   Pp7Wire().floatValue(4, 0.0f).bytes(), [](const PbMessage& m) {
                     // The counterpart of the case before: the value is 0 here too, but presence
                     // differs. A decoder that skipped zero values would lose an alpha written as
                     // fully transparent.
                     EXPECT_TRUE(as<Color>(m).has_alpha());
                     EXPECT_EQ(as<Color>(m).alpha(), 0.0f);
                   }});
  cases.push_back({"fields come in any order", Color::default_instance(),
                   Pp7Wire().floatValue(3, 0.5f).floatValue(1, 0.25f).bytes(), [](const PbMessage& m) {
                     EXPECT_EQ(as<Color>(m).red(), 0.25f);
                     EXPECT_EQ(as<Color>(m).blue(), 0.5f);
                   }});
  cases.push_back({"a repeated singular scalar keeps its last value", Color::default_instance(),
                   Pp7Wire().floatValue(1, 0.1f).floatValue(1, 0.9f).bytes(),
                   [](const PbMessage& m) { EXPECT_EQ(as<Color>(m).red(), 0.9f); }});
  // The second origin must not replace the first: one occurrence brings x = 3, the next y = 4, and
  // both have to survive.
  cases.push_back(
      {"a repeated singular message is merged", Graphics_Rect::default_instance(),
       Pp7Wire().message(1, Pp7Wire().doubleValue(1, 3.0)).message(1, Pp7Wire().doubleValue(2, 4.0)).bytes(),
       [](const PbMessage& m) {
         EXPECT_EQ(as<Graphics_Rect>(m).origin().x(), 3.0);
         EXPECT_EQ(as<Graphics_Rect>(m).origin().y(), 4.0);
       }});
  cases.push_back({"repeated fields append in input order", URLs::default_instance(),
                   Pp7Wire().message(1, Pp7Wire().text(1, "a")).message(1, Pp7Wire().text(1, "b")).bytes(),
                   [](const PbMessage& m) {
                     const auto& urls = as<URLs>(m);
                     // Stops before the indexed reads if the count is wrong. ASSERT returns from
                     // the lambda only, so RulesHold still goes on to the comparison with
                     // libprotobuf.
                     ASSERT_EQ(urls.urls_size(), 2);
                     EXPECT_EQ(urls.urls(0).absolutestring(), "a");
                     EXPECT_EQ(urls.urls(1).absolutestring(), "b");
                   }});
  cases.push_back({"the last member of a one-of group wins", URL::default_instance(),
                   Pp7Wire().text(1, "file:///a.jpg").text(2, "b.jpg").bytes(), [](const PbMessage& m) {
                     const auto& url = as<URL>(m);
                     // Reading the second member clears the first. absolutestring() then gives its
                     // default, an empty string, so a caller needs location_case() or the has_
                     // accessors to tell which member was sent.
                     EXPECT_EQ(url.location_case(), URL::kRelativePath);
                     EXPECT_FALSE(url.has_absolutestring());
                     EXPECT_EQ(url.absolutestring(), "");
                     EXPECT_EQ(url.relativepath(), "b.jpg");
                   }});
  // The gradient is an empty message and still displaces a colour with content: order decides, not
  // how much a member holds.
  cases.push_back({"a fill of colour then gradient is a gradient", Graphics_Fill::default_instance(),
                   Pp7Wire().message(1, Pp7Wire().floatValue(1, 1.0f)).message(2, Pp7Wire()).bytes(),
                   [](const PbMessage& m) {
                     EXPECT_FALSE(as<Graphics_Fill>(m).has_color());
                     EXPECT_TRUE(as<Graphics_Fill>(m).has_gradient());
                   }});
  cases.push_back(
      {"a custom attribute carries one setting", Graphics_Text_Attributes_CustomAttribute::default_instance(),
       Pp7Wire().varint(2, 1).doubleValue(4, 2.0).bytes(), [](const PbMessage& m) {
         const auto& a = as<Graphics_Text_Attributes_CustomAttribute>(m);
         EXPECT_EQ(a.setting_case(), Graphics_Text_Attributes_CustomAttribute::kFontScaleFactor);
         // The capitalization sent first is gone, and its accessor falls back to the default
         // instead of the 1 that was on the wire.
         EXPECT_EQ(a.capitalization(), Graphics_Text_Attributes_Capitalization_CAPITALIZATION_NONE);
         EXPECT_EQ(a.fontscalefactor(), 2.0);
       }});
  // This case and the next send the same two fields in opposite order, which shows that position
  // in the input settles the one-of, not the field number.
  cases.push_back({"media of image then video is a video", Media::default_instance(),
                   Pp7Wire().message(5, Pp7Wire()).message(6, Pp7Wire()).bytes(),
                   [](const PbMessage& m) { EXPECT_TRUE(as<Media>(m).has_video()); }});
  cases.push_back({"media of video then image is not a video", Media::default_instance(),
                   Pp7Wire().message(6, Pp7Wire()).message(5, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     EXPECT_FALSE(as<Media>(m).has_video());
                     EXPECT_TRUE(as<Media>(m).has_image());
                   }});
  // The field has length 0, so presence must follow from its key having been read, not from any
  // content.
  cases.push_back(
      {"an empty message makes its one-of member present", Graphics_BackgroundEffect::default_instance(),
       Pp7Wire().message(3, Pp7Wire()).bytes(),
       [](const PbMessage& m) { EXPECT_TRUE(as<Graphics_BackgroundEffect>(m).has_backgroundinvert()); }});
  // Five top-level entries: varint 50, text 51, the fixed values 52 and 53, and group 54. The
  // varint between the group's start and end belongs to the group and isn't counted.
  cases.push_back({"unknown numbers of every wire type are kept, not refused", Color::default_instance(),
                   Pp7Wire()
                       .varint(50, 7)
                       .text(51, "x")
                       .fixed32(52, 9)
                       .fixed64(53, 10)
                       .key(54, 3)
                       .varint(1, 1)
                       .key(54, 4)
                       .bytes(),
                   [](const PbMessage& m) { EXPECT_EQ(unknownOf(m).field_count(), 5); }});
  // Color.red is a float, wire type 5, but the bytes carry field 1 as a varint. The 3 must not be
  // converted to a float; it stays in the unknown set under its own number.
  cases.push_back({"a known number with the wrong wire type is an unknown field", Color::default_instance(),
                   Pp7Wire().varint(1, 3).bytes(), [](const PbMessage& m) {
                     EXPECT_FALSE(as<Color>(m).has_red());
                     ASSERT_EQ(unknownOf(m).field_count(), 1);
                     EXPECT_EQ(unknownOf(m).field(0).number(), 1);
                   }});
  // The number 1 isn't among the rotation values. The field therefore stays absent and reads as
  // its default, while the number itself is held as an unknown field.
  cases.push_back(
      {"an undefined enumeration number leaves the field unset", Media_DrawingProperties::default_instance(),
       Pp7Wire().varint(10, 1).bytes(), [](const PbMessage& m) {
         const auto& d = as<Media_DrawingProperties>(m);
         EXPECT_FALSE(d.has_nativerotation());
         EXPECT_EQ(d.nativerotation(),
                   Media_DrawingProperties_NativeRotationType_NATIVE_ROTATION_TYPE_ROTATE_STANDARD);
         EXPECT_EQ(unknownOf(m).field_count(), 1);
       }});
  // 3 is binary 11, two bits at once, and matches no defined direction, so it reads as NONE. 256
  // is a single bit and is defined, which shows that one undefined value doesn't disturb the next
  // field.
  cases.push_back(
      {"a direction of two bits is no direction", Effect_EffectVariable_EffectDirection::default_instance(),
       Pp7Wire().varint(1, 3).varint(2, 256).bytes(), [](const PbMessage& m) {
         const auto& d = as<Effect_EffectVariable_EffectDirection>(m);
         EXPECT_EQ(d.direction(), Effect_EffectVariable_EffectDirection_Direction_EFFECT_DIRECTION_NONE);
         EXPECT_EQ(d.defaultdirection(),
                   Effect_EffectVariable_EffectDirection_Direction_EFFECT_DIRECTION_BOTTOM_RIGHT);
       }});
  // Looks at the value that is read for number 1, not at the presence of the field.
  cases.push_back({"a shadow has one style", Graphics_Shadow::default_instance(),
                   Pp7Wire().varint(1, 1).bytes(), [](const PbMessage& m) {
                     EXPECT_EQ(as<Graphics_Shadow>(m).style(), Graphics_Shadow_Style_STYLE_DROP);
                   }});
  cases.push_back({"a packed list reads as one run", Graphics_Stroke::default_instance(), strokePattern(true),
                   [](const PbMessage& m) {
                     const auto& s = as<Graphics_Stroke>(m);
                     // The parentheses around the braced vector keep the macro from splitting its
                     // arguments at the comma.
                     EXPECT_EQ(std::vector<double>(s.pattern().begin(), s.pattern().end()),
                               (std::vector<double>{1.5, 2.5}));
                   }});
  cases.push_back({"a packed list written unpacked reads the same", Graphics_Stroke::default_instance(),
                   strokePattern(false), [](const PbMessage& m) {
                     const auto& s = as<Graphics_Stroke>(m);
                     EXPECT_EQ(std::vector<double>(s.pattern().begin(), s.pattern().end()),
                               (std::vector<double>{1.5, 2.5}));
                   }});
  // The packed run holds 3 in one byte and 300 in two, so its length is 3. The 7 follows as a
  // field of its own and must be appended, not start the list anew.
  cases.push_back(
      {"packed and unpacked integers mix in one list", AudioInput_BehaviorMode_AutoOn::default_instance(),
       Pp7Wire().delimited(1, Pp7Wire().rawVarint(3).rawVarint(300).bytes()).varint(1, 7).bytes(),
       [](const PbMessage& m) {
         const auto& list = as<AudioInput_BehaviorMode_AutoOn>(m).linkedvideoinputs();
         EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), (std::vector<uint32_t>{3, 300, 7}));
       }});
  // C3 opens a two-byte sequence, but 28 is no continuation byte. Decoding reports no fault; in
  // the text from pp7Text, C3 has become U+FFFD and 28 is still the bracket.
  cases.push_back({"malformed UTF-8 decodes and reads as U+FFFD", UUID::default_instance(),
                   Pp7Wire().text(1, "A\xC3\x28").bytes(), [](const PbMessage& m) {
                     EXPECT_EQ(pp7Text(as<UUID>(m).string()), QString::fromUtf16(u"A\uFFFD("));
                   }});
  // As an unsigned number -5 is 2^64 - 5, which has its top bit set. At seven bits a byte that
  // takes ten bytes, the longest varint allowed.
  cases.push_back({"a negative count decodes from a ten-byte varint", Timestamp::default_instance(),
                   Pp7Wire().varint(1, uint64_t(-5)).bytes(),
                   [](const PbMessage& m) { EXPECT_EQ(as<Timestamp>(m).seconds(), -5); }});
  cases.push_back({"a transition without effect has an empty effect name", Transition::default_instance(),
                   Pp7Wire().doubleValue(1, 0.5).bytes(), [](const PbMessage& m) {
                     EXPECT_FALSE(as<Transition>(m).has_effect());
                     // effect() on an absent message returns the default instance, so the chain
                     // can be read without a presence check first.
                     EXPECT_EQ(as<Transition>(m).effect().name(), "");
                   }});
  return cases;
}

// The documents' own messages: presentations, actions, slides, playlists.
std::vector<RuleCase> documentRuleCases() {
  using namespace rv::data;
  std::vector<RuleCase> cases;
  // Zero bytes are valid wire format, so an empty file is no fault. A caller has to look at the
  // content to notice that there is none.
  cases.push_back({"an empty file is an empty presentation", Presentation::default_instance(), QByteArray(),
                   [](const PbMessage& m) {
                     const auto& p = as<Presentation>(m);
                     EXPECT_EQ(p.cues_size(), 0);
                     EXPECT_EQ(p.uuid().string(), "");
                     EXPECT_FALSE(p.has_biblereference());
                     EXPECT_FALSE(p.has_slideshowduration());
                     EXPECT_EQ(p.slideshowduration(), 0.0);
                   }});
  cases.push_back({"a slide show duration written as 0 is present", Presentation::default_instance(),
                   Pp7Wire().doubleValue(20, 0.0).bytes(), [](const PbMessage& m) {
                     // Presence is what separates this from the empty presentation above, since
                     // both read as 0.0.
                     EXPECT_TRUE(as<Presentation>(m).has_slideshowduration());
                     EXPECT_EQ(as<Presentation>(m).slideshowduration(), 0.0);
                   }});
  // The group starts and ends with nothing in between. The name comes after the five skipped
  // fields, so it reads correctly only if each skip ends at exactly the right byte.
  cases.push_back({"a presentation skips field 50 of every wire type", Presentation::default_instance(),
                   Pp7Wire()
                       .varint(50, 1)
                       .text(50, "x")
                       .fixed32(50, 2)
                       .fixed64(50, 3)
                       .key(50, 3)
                       .key(50, 4)
                       .text(3, "Amazing Grace")
                       .bytes(),
                   [](const PbMessage& m) { EXPECT_EQ(as<Presentation>(m).name(), "Amazing Grace"); }});
  cases.push_back({"an action of media then slide is a slide action", Action::default_instance(),
                   Pp7Wire().message(20, Pp7Wire()).message(23, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     EXPECT_EQ(as<Action>(m).kind_case(), Action::kSlide);
                     EXPECT_FALSE(as<Action>(m).has_media());
                   }});
  // The type field and the one-of payload are independent on the wire and can disagree. Code that
  // handles an action must test has_media() as well as type(), because media() gives an empty
  // default message when a slide was sent.
  cases.push_back({"a media-typed action holding a slide has no media", Action::default_instance(),
                   Pp7Wire().varint(9, 2).message(23, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     const auto& a = as<Action>(m);
                     EXPECT_EQ(a.type(), Action_ActionType_ACTION_TYPE_MEDIA);
                     EXPECT_FALSE(a.has_media());
                     EXPECT_EQ(a.media().ByteSizeLong(), 0u);
                   }});
  // Two numbers outside the schema get the same treatment. The lambda doesn't capture the loop
  // variable, so it can be run long after the loop has ended.
  for (const uint64_t type : {16, 99}) {
    cases.push_back({"an action type the schema lacks reads as unknown", Action::default_instance(),
                     Pp7Wire().varint(9, type).bytes(), [](const PbMessage& m) {
                       EXPECT_FALSE(as<Action>(m).has_type());
                       EXPECT_EQ(as<Action>(m).type(), Action_ActionType_ACTION_TYPE_UNKNOWN);
                     }});
  }
  // Field 9 comes last, so livevideo holds the one-of although both messages are empty.
  cases.push_back({"empty media kinds make their member present", Action_MediaType::default_instance(),
                   Pp7Wire().message(6, Pp7Wire()).message(9, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     EXPECT_TRUE(as<Action_MediaType>(m).has_livevideo());
                     EXPECT_FALSE(as<Action_MediaType>(m).has_image());
                   }});
  cases.push_back({"an empty pause is a pause", Action_TransportControlType::default_instance(),
                   Pp7Wire().message(1, Pp7Wire()).message(2, Pp7Wire()).bytes(),
                   [](const PbMessage& m) { EXPECT_TRUE(as<Action_TransportControlType>(m).has_pause()); }});
  cases.push_back({"an empty prop clear is a clear", Action_PropType::default_instance(),
                   Pp7Wire().message(5, Pp7Wire()).bytes(),
                   [](const PbMessage& m) { EXPECT_TRUE(as<Action_PropType>(m).has_clear()); }});
  // The cue id has content and the action has none, yet the action comes later and takes the
  // one-of.
  cases.push_back({"a timeline cue of cue id then action keeps the action", Presentation_Timeline_Cue::default_instance(),
                   Pp7Wire().message(2, Pp7Wire().text(1, "id")).message(4, Pp7Wire()).bytes(),
                   [](const PbMessage& m) {
                     EXPECT_TRUE(as<Presentation_Timeline_Cue>(m).has_action());
                     EXPECT_FALSE(as<Presentation_Timeline_Cue>(m).has_cueid());
                   }});
  // Field 12 follows the unknown 9 and must still be read as isenabled. The count of 1 shows that
  // only field 9 was set aside.
  cases.push_back({"a cue's undefined field 9 is kept as unknown", Cue::default_instance(),
                   Pp7Wire().varint(9, 1).varint(12, 1).bytes(), [](const PbMessage& m) {
                     EXPECT_TRUE(as<Cue>(m).isenabled());
                     EXPECT_EQ(unknownOf(m).field_count(), 1);
                   }});
  // On the wire a map is a repeated message with the key in field 1 and the value in field 2. The
  // entries are read here as such a list, by index; this value is a URLs message with one empty
  // URL.
  cases.push_back({"pending imports read as map entries", Cue::default_instance(),
                   Pp7Wire()
                       .message(11, Pp7Wire().text(1, "a.jpg").message(2, Pp7Wire().message(1, Pp7Wire())))
                       .bytes(),
                   [](const PbMessage& m) {
                     ASSERT_EQ(as<Cue>(m).pendingimports_size(), 1);
                     EXPECT_EQ(as<Cue>(m).pendingimports(0).key(), "a.jpg");
                     EXPECT_EQ(as<Cue>(m).pendingimports(0).value().urls_size(), 1);
                   }});
  cases.push_back({"slide elements keep their input order", Slide::default_instance(),
                   Pp7Wire()
                       .message(1, Pp7Wire().message(1, Pp7Wire().text(2, "A")))
                       .message(1, Pp7Wire().message(1, Pp7Wire().text(2, "B")))
                       .message(1, Pp7Wire().message(1, Pp7Wire().text(2, "C")))
                       .bytes(),
                   [](const PbMessage& m) {
                     const auto& s = as<Slide>(m);
                     ASSERT_EQ(s.elements_size(), 3);
                     // Joining the names checks all three positions in one comparison: swapping
                     // the first two would give BAC.
                     EXPECT_EQ(s.elements(0).element().name() + s.elements(1).element().name() +
                                   s.elements(2).element().name(),
                               "ABC");
                   }});
  // Field 35 needs a two-byte key (35 * 8 + 2 = 282), and its title must be readable after the
  // earlier member was dropped.
  cases.push_back({"a data link keeps its last member", Slide_Element_DataLink::default_instance(),
                   Pp7Wire().message(1, Pp7Wire()).message(35, Pp7Wire().text(2, "Welcome")).bytes(),
                   [](const PbMessage& m) {
                     const auto& link = as<Slide_Element_DataLink>(m);
                     EXPECT_EQ(link.kind_case(), Slide_Element_DataLink::kMessageText);
                     EXPECT_FALSE(link.has_ticker());
                     EXPECT_EQ(link.messagetext().title(), "Welcome");
                   }});
  // playlists() can be read down to its count of 0 although the bytes hold no such field.
  cases.push_back({"a playlist without folder or items", Playlist::default_instance(),
                   Pp7Wire().text(2, "Sunday").bytes(), [](const PbMessage& m) {
                     const auto& p = as<Playlist>(m);
                     EXPECT_FALSE(p.has_items());
                     EXPECT_EQ(p.playlists().playlists_size(), 0);
                   }});
  // The header has the lower number, 3, but is sent after field 4 and so wins.
  cases.push_back({"an item of presentation then header is a header", PlaylistItem::default_instance(),
                   Pp7Wire().message(4, Pp7Wire()).message(3, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     EXPECT_TRUE(as<PlaylistItem>(m).has_header());
                     EXPECT_FALSE(as<PlaylistItem>(m).has_presentation());
                   }});
  cases.push_back({"a placeholder after a header is a placeholder", PlaylistItem::default_instance(),
                   Pp7Wire().message(3, Pp7Wire()).message(8, Pp7Wire()).bytes(), [](const PbMessage& m) {
                     EXPECT_TRUE(as<PlaylistItem>(m).has_placeholder());
                     EXPECT_FALSE(as<PlaylistItem>(m).has_header());
                   }});
  return cases;
}

TEST(Pp7Decode, RulesHold) {
  std::vector<RuleCase> cases = ruleCases();
  // The temporary vector lives until the loop ends, so its elements can be moved out. RuleCase can
  // be constructed this way but not assigned, because of its reference member.
  for (RuleCase& c : documentRuleCases()) cases.push_back(std::move(c));
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.rule);
    std::unique_ptr<PbMessage> m(c.prototype.New());
    const auto error = decodePp7(c.bytes, *m);
    // A decode error ends the whole test here and later rows don't run, whereas a failed check
    // inside a lambda lets the loop go on.
    ASSERT_FALSE(error) << error->description().toStdString();
    c.check(*m);
    // libprotobuf itself reads the bytes the same way.
    std::unique_ptr<PbMessage> plain(c.prototype.New());
    ASSERT_TRUE(plain->ParseFromArray(c.bytes.data(), int(c.bytes.size())));
    // Covers what the lambda doesn't look at: other fields, presence and unknown fields all show
    // up in the encoding.
    EXPECT_EQ(plain->SerializeAsString(), m->SerializeAsString());
  }
}

TEST(Pp7Decode, UnknownFieldsSurviveAnotherEncoding) {
  // The fields stand in the order libprotobuf writes them: known ones first, then unknown ones as
  // they were read. With field 50 ahead of field 1 the bytes would come back rearranged and the
  // comparison would fail.
  const QByteArray bytes = Pp7Wire().floatValue(1, 0.5f).varint(50, 7).text(51, "kept").bytes();
  const auto decoded = decodePp7Message<rv::data::Color>(bytes);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(QByteArray::fromStdString(decoded.message.SerializeAsString()), bytes);
}

}  // namespace
}  // namespace tivro::test
