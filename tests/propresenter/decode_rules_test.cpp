// How ProPresenter 7 bytes decode: presence, repeats, one-of groups, unknown numbers and
// enumeration values, packed lists, text. Each case is hand-written wire format, so it also
// covers inputs our own messages would never serialise.
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "propresenter/pp7_wire.h"
#include "tivro_propresenter/src/gen/effects.pb.h"
#include "tivro_propresenter/src/gen/graphics_data.pb.h"
#include "tivro_propresenter/src/gen/input.pb.h"
#include "tivro_propresenter/src/gen/pp7_decode.h"
#include "tivro_propresenter/src/gen/rv_timestamp.pb.h"

using google::protobuf::Message;

namespace tivro::test {
namespace {

struct RuleCase {
  const char* rule;
  const Message& prototype;
  QByteArray bytes;
  std::function<void(const Message&)> check;
};

template <typename T>
const T& as(const Message& m) {
  return static_cast<const T&>(m);
}

const google::protobuf::UnknownFieldSet& unknownOf(const Message& m) {
  return m.GetReflection()->GetUnknownFields(m);
}

// Stroke.pattern (4) as one packed run or as one field per value.
QByteArray strokePattern(bool packed) {
  if (!packed) return Pp7Wire().doubleValue(4, 1.5).doubleValue(4, 2.5).bytes();
  const double values[] = {1.5, 2.5};
  return Pp7Wire().delimited(4, Pp7Wire().rawFixed(values, sizeof values).bytes()).bytes();
}

std::vector<RuleCase> ruleCases() {
  using namespace rv::data;
  std::vector<RuleCase> cases;
  cases.push_back(
      {"empty input is an empty message", Color::default_instance(), QByteArray(), [](const Message& m) {
         EXPECT_EQ(m.ByteSizeLong(), 0u);
         EXPECT_FALSE(as<Color>(m).has_alpha());
       }});
  cases.push_back({"an unwritten field is absent and reads as its default", Color::default_instance(),
                   Pp7Wire().floatValue(1, 1.0f).bytes(), [](const Message& m) {
                     const auto& c = as<Color>(m);
                     EXPECT_EQ(c.red(), 1.0f);
                     EXPECT_EQ(c.green(), 0.0f);
                     EXPECT_EQ(c.blue(), 0.0f);
                     EXPECT_FALSE(c.has_alpha());
                   }});
  cases.push_back({"a field written as 0 is present", Color::default_instance(),
                   Pp7Wire().floatValue(4, 0.0f).bytes(), [](const Message& m) {
                     EXPECT_TRUE(as<Color>(m).has_alpha());
                     EXPECT_EQ(as<Color>(m).alpha(), 0.0f);
                   }});
  cases.push_back({"fields come in any order", Color::default_instance(),
                   Pp7Wire().floatValue(3, 0.5f).floatValue(1, 0.25f).bytes(), [](const Message& m) {
                     EXPECT_EQ(as<Color>(m).red(), 0.25f);
                     EXPECT_EQ(as<Color>(m).blue(), 0.5f);
                   }});
  cases.push_back({"a repeated singular scalar keeps its last value", Color::default_instance(),
                   Pp7Wire().floatValue(1, 0.1f).floatValue(1, 0.9f).bytes(),
                   [](const Message& m) { EXPECT_EQ(as<Color>(m).red(), 0.9f); }});
  cases.push_back(
      {"a repeated singular message is merged", Graphics_Rect::default_instance(),
       Pp7Wire().message(1, Pp7Wire().doubleValue(1, 3.0)).message(1, Pp7Wire().doubleValue(2, 4.0)).bytes(),
       [](const Message& m) {
         EXPECT_EQ(as<Graphics_Rect>(m).origin().x(), 3.0);
         EXPECT_EQ(as<Graphics_Rect>(m).origin().y(), 4.0);
       }});
  cases.push_back({"repeated fields append in input order", URLs::default_instance(),
                   Pp7Wire().message(1, Pp7Wire().text(1, "a")).message(1, Pp7Wire().text(1, "b")).bytes(),
                   [](const Message& m) {
                     const auto& urls = as<URLs>(m);
                     ASSERT_EQ(urls.urls_size(), 2);
                     EXPECT_EQ(urls.urls(0).absolutestring(), "a");
                     EXPECT_EQ(urls.urls(1).absolutestring(), "b");
                   }});
  cases.push_back({"the last member of a one-of group wins", URL::default_instance(),
                   Pp7Wire().text(1, "file:///a.jpg").text(2, "b.jpg").bytes(), [](const Message& m) {
                     const auto& url = as<URL>(m);
                     EXPECT_EQ(url.location_case(), URL::kRelativePath);
                     EXPECT_FALSE(url.has_absolutestring());
                     EXPECT_EQ(url.absolutestring(), "");
                     EXPECT_EQ(url.relativepath(), "b.jpg");
                   }});
  cases.push_back({"a fill of colour then gradient is a gradient", Graphics_Fill::default_instance(),
                   Pp7Wire().message(1, Pp7Wire().floatValue(1, 1.0f)).message(2, Pp7Wire()).bytes(),
                   [](const Message& m) {
                     EXPECT_FALSE(as<Graphics_Fill>(m).has_color());
                     EXPECT_TRUE(as<Graphics_Fill>(m).has_gradient());
                   }});
  cases.push_back(
      {"a custom attribute carries one setting", Graphics_Text_Attributes_CustomAttribute::default_instance(),
       Pp7Wire().varint(2, 1).doubleValue(4, 2.0).bytes(), [](const Message& m) {
         const auto& a = as<Graphics_Text_Attributes_CustomAttribute>(m);
         EXPECT_EQ(a.setting_case(), Graphics_Text_Attributes_CustomAttribute::kFontScaleFactor);
         EXPECT_EQ(a.capitalization(), Graphics_Text_Attributes_Capitalization_CAPITALIZATION_NONE);
         EXPECT_EQ(a.fontscalefactor(), 2.0);
       }});
  cases.push_back({"media of image then video is a video", Media::default_instance(),
                   Pp7Wire().message(5, Pp7Wire()).message(6, Pp7Wire()).bytes(),
                   [](const Message& m) { EXPECT_TRUE(as<Media>(m).has_video()); }});
  cases.push_back({"media of video then image is not a video", Media::default_instance(),
                   Pp7Wire().message(6, Pp7Wire()).message(5, Pp7Wire()).bytes(), [](const Message& m) {
                     EXPECT_FALSE(as<Media>(m).has_video());
                     EXPECT_TRUE(as<Media>(m).has_image());
                   }});
  cases.push_back(
      {"an empty message makes its one-of member present", Graphics_BackgroundEffect::default_instance(),
       Pp7Wire().message(3, Pp7Wire()).bytes(),
       [](const Message& m) { EXPECT_TRUE(as<Graphics_BackgroundEffect>(m).has_backgroundinvert()); }});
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
                   [](const Message& m) { EXPECT_EQ(unknownOf(m).field_count(), 5); }});
  cases.push_back({"a known number with the wrong wire type is an unknown field", Color::default_instance(),
                   Pp7Wire().varint(1, 3).bytes(), [](const Message& m) {
                     EXPECT_FALSE(as<Color>(m).has_red());
                     ASSERT_EQ(unknownOf(m).field_count(), 1);
                     EXPECT_EQ(unknownOf(m).field(0).number(), 1);
                   }});
  cases.push_back(
      {"an undefined enumeration number leaves the field unset", Media_DrawingProperties::default_instance(),
       Pp7Wire().varint(10, 1).bytes(), [](const Message& m) {
         const auto& d = as<Media_DrawingProperties>(m);
         EXPECT_FALSE(d.has_nativerotation());
         EXPECT_EQ(d.nativerotation(),
                   Media_DrawingProperties_NativeRotationType_NATIVE_ROTATION_TYPE_ROTATE_STANDARD);
         EXPECT_EQ(unknownOf(m).field_count(), 1);
       }});
  cases.push_back(
      {"a direction of two bits is no direction", Effect_EffectVariable_EffectDirection::default_instance(),
       Pp7Wire().varint(1, 3).varint(2, 256).bytes(), [](const Message& m) {
         const auto& d = as<Effect_EffectVariable_EffectDirection>(m);
         EXPECT_EQ(d.direction(), Effect_EffectVariable_EffectDirection_Direction_EFFECT_DIRECTION_NONE);
         EXPECT_EQ(d.defaultdirection(),
                   Effect_EffectVariable_EffectDirection_Direction_EFFECT_DIRECTION_BOTTOM_RIGHT);
       }});
  cases.push_back({"a shadow has one style", Graphics_Shadow::default_instance(),
                   Pp7Wire().varint(1, 1).bytes(), [](const Message& m) {
                     EXPECT_EQ(as<Graphics_Shadow>(m).style(), Graphics_Shadow_Style_STYLE_DROP);
                   }});
  cases.push_back({"a packed list reads as one run", Graphics_Stroke::default_instance(), strokePattern(true),
                   [](const Message& m) {
                     const auto& s = as<Graphics_Stroke>(m);
                     EXPECT_EQ(std::vector<double>(s.pattern().begin(), s.pattern().end()),
                               (std::vector<double>{1.5, 2.5}));
                   }});
  cases.push_back({"a packed list written unpacked reads the same", Graphics_Stroke::default_instance(),
                   strokePattern(false), [](const Message& m) {
                     const auto& s = as<Graphics_Stroke>(m);
                     EXPECT_EQ(std::vector<double>(s.pattern().begin(), s.pattern().end()),
                               (std::vector<double>{1.5, 2.5}));
                   }});
  cases.push_back(
      {"packed and unpacked integers mix in one list", AudioInput_BehaviorMode_AutoOn::default_instance(),
       Pp7Wire().delimited(1, Pp7Wire().rawVarint(3).rawVarint(300).bytes()).varint(1, 7).bytes(),
       [](const Message& m) {
         const auto& list = as<AudioInput_BehaviorMode_AutoOn>(m).linkedvideoinputs();
         EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), (std::vector<uint32_t>{3, 300, 7}));
       }});
  cases.push_back({"malformed UTF-8 decodes and reads as U+FFFD", UUID::default_instance(),
                   Pp7Wire().text(1, "A\xC3\x28").bytes(), [](const Message& m) {
                     EXPECT_EQ(pp7Text(as<UUID>(m).string()), QString::fromUtf16(u"A\uFFFD("));
                   }});
  cases.push_back({"a negative count decodes from a ten-byte varint", Timestamp::default_instance(),
                   Pp7Wire().varint(1, uint64_t(-5)).bytes(),
                   [](const Message& m) { EXPECT_EQ(as<Timestamp>(m).seconds(), -5); }});
  cases.push_back({"a transition without effect has an empty effect name", Transition::default_instance(),
                   Pp7Wire().doubleValue(1, 0.5).bytes(), [](const Message& m) {
                     EXPECT_FALSE(as<Transition>(m).has_effect());
                     EXPECT_EQ(as<Transition>(m).effect().name(), "");
                   }});
  return cases;
}

TEST(Pp7Decode, RulesHold) {
  for (const RuleCase& c : ruleCases()) {
    SCOPED_TRACE(c.rule);
    std::unique_ptr<Message> m(c.prototype.New());
    const auto error = decodePp7(c.bytes, *m);
    ASSERT_FALSE(error) << error->description().toStdString();
    c.check(*m);
    // libprotobuf itself reads the bytes the same way.
    std::unique_ptr<Message> plain(c.prototype.New());
    ASSERT_TRUE(plain->ParseFromArray(c.bytes.data(), int(c.bytes.size())));
    EXPECT_EQ(plain->SerializeAsString(), m->SerializeAsString());
  }
}

TEST(Pp7Decode, UnknownFieldsSurviveAnotherEncoding) {
  const QByteArray bytes = Pp7Wire().floatValue(1, 0.5f).varint(50, 7).text(51, "kept").bytes();
  const auto decoded = decodePp7Message<rv::data::Color>(bytes);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(QByteArray::fromStdString(decoded.message.SerializeAsString()), bytes);
}

}  // namespace
}  // namespace tivro::test
