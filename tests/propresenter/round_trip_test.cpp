// Every message of the schema, with every field set, encodes and decodes to the same values.
#include "propresenter/schema_table.h"
#include "tivro_propresenter/src/gen/pp7_decode.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace tivro::test {
namespace {

// Declared ahead because it and setValue call each other: one walks the fields of a message, the
// other fills each submessage through it.
void fillAll(Message& m, int depth);

// Sets (or adds) one value that is never the field's default and differs between fields.
void setValue(Message& m, const FieldDescriptor& f, int k, int depth) {
  const Reflection& r = *m.GetReflection();
  const bool list = f.is_repeated();
  // Field 1 gets 4, then 5 for its second element, and field 2 gets 7 and 8. The factor 3 keeps
  // neighbouring fields apart for k of 0 and 1, and the + 1 adds to the distance from zero.
  const int v = f.number() * 3 + k + 1;
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:  // negative: the ten-byte form of a varint
      list ? r.AddInt32(&m, &f, -v) : r.SetInt32(&m, &f, -v);
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      // The shift moves the value past 32 bits, so a decoder that cuts it to 32 bits yields a
      // difference.
      list ? r.AddInt64(&m, &f, -int64_t(v) << 40) : r.SetInt64(&m, &f, -int64_t(v) << 40);
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      list ? r.AddUInt32(&m, &f, uint32_t(v) << 20) : r.SetUInt32(&m, &f, uint32_t(v) << 20);
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      list ? r.AddUInt64(&m, &f, uint64_t(v) << 40) : r.SetUInt64(&m, &f, uint64_t(v) << 40);
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      // Eighths, like the halves used for float, are exact in binary, so the comparison needs no
      // tolerance.
      list ? r.AddDouble(&m, &f, v + 0.125) : r.SetDouble(&m, &f, v + 0.125);
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      list ? r.AddFloat(&m, &f, v + 0.5f) : r.SetFloat(&m, &f, v + 0.5f);
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      list ? r.AddBool(&m, &f, true) : r.SetBool(&m, &f, true);
      break;
    case FieldDescriptor::CPPTYPE_ENUM: {
      const auto* e = f.enum_type();
      // Counts back from the last value: of three values, k = 0 picks index 5 % 3 = 2 and k = 1
      // picks 4 % 3 = 1. Adding the count again keeps the dividend from going negative when there
      // is a single value, where both picks are index 0.
      const auto* value = e->value((e->value_count() - 1 - k + e->value_count()) % e->value_count());
      list ? r.AddEnum(&m, &f, value) : r.SetEnum(&m, &f, value);
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string s = f.name() + std::to_string(k);
      // The explicit length 9 is needed because the literal starts with a zero byte, where a plain
      // C string would end. Text fields go without this suffix, since 0xff is not valid UTF-8.
      if (f.type() == FieldDescriptor::TYPE_BYTES) s += std::string("\0\xff{\\rtf1}", 9);
      list ? r.AddString(&m, &f, s) : r.SetString(&m, &f, s);
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      Message* sub = list ? r.AddMessage(&m, &f) : r.MutableMessage(&m, &f);
      // Ends the recursion even for message types that contain themselves. The root has depth 0;
      // messages down to depth 3 are filled, and those at depth 4 are present but empty.
      if (depth < 3) fillAll(*sub, depth + 1);
      break;
    }
  }
}

void fillAll(Message& m, int depth) {
  const Descriptor& d = *m.GetDescriptor();
  for (int i = 0; i < d.field_count(); ++i) {
    const FieldDescriptor& f = *d.field(i);
    // Two elements per repeated field show that order and count survive. Setting a one-of member
    // clears its siblings, so the member declared last is the one that remains.
    for (int k = 0; k < (f.is_repeated() ? 2 : 1); ++k) setValue(m, f, k, depth);
  }
}

TEST(Pp7RoundTrip, EveryMessageWithEveryFieldDecodesToTheSameValues) {
  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
  auto* factory = google::protobuf::MessageFactory::generated_factory();
  int checked = 0;
  for (const SchemaPart* part : pp7SchemaParts()) {
    for (const char* name : part->messages) {
      SCOPED_TRACE(name);
      const Descriptor* type = pool->FindMessageTypeByName(std::string("rv.data.") + name);
      ASSERT_NE(type, nullptr);
      std::unique_ptr<Message> original(factory->GetPrototype(type)->New());
      fillAll(*original, 0);
      const std::string bytes = original->SerializeAsString();
      // A set field writes at least its tag, so only a type without fields may encode to nothing.
      EXPECT_EQ(bytes.empty(), type->field_count() == 0);

      std::unique_ptr<Message> decoded(original->New());
      const auto error = decodePp7(QByteArrayView(bytes.data(), qsizetype(bytes.size())), *decoded);
      ASSERT_FALSE(error) << error->description().toStdString();
      std::string difference;
      google::protobuf::util::MessageDifferencer differ;
      // Must come before Compare, which writes its findings to this string.
      differ.ReportDifferencesToString(&difference);
      EXPECT_TRUE(differ.Compare(*original, *decoded)) << difference;
      ++checked;
    }
  }
  // Fails if the tables are empty, when the loops would check nothing.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tivro::test
