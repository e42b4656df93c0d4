// Our .proto files must compile to exactly the messages, fields and enumerations of the file
// format's tables: the same numbers (all that reaches the wire), names, types and labels.
#include "propresenter/schema_table.h"
#include "tivro_propresenter/src/gen/pp7_roots.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

namespace tivro::test {
namespace {

// Messages that only name nested types: the format holds none of their own.
const std::set<std::string> kHolders = {"Graphics",   "Media.Audio",  "Timer",
                                        "Clock",      "Stage",        "Layer",
                                        "AudioInput", "DigitalAudio", "DigitalAudio.Device"};

// The C++ generator cannot nest an enumeration named like its message; only numbers reach the
// wire, so ours has another name.
std::string protoName(const std::string& name) {
  // Lookups and type comparisons both go through this function, so the renamed enumeration matches
  // in either. Any other name just gets the package: "Clock" becomes "rv.data.Clock".
  if (name == "Effect.EffectVariable.EffectDirection.EffectDirection")
    return "rv.data.Effect.EffectVariable.EffectDirection.Direction";
  return "rv.data." + name;
}

// Decides how a table's type is read: names in this set are compared as they stand, others get the
// package prefix. A scalar type new to the tables must be added here, or it is taken for a message
// or enumeration.
const std::set<std::string> kScalars = {"string", "bytes", "bool",   "double",
                                        "float",  "int32", "uint32", "int64"};

const Descriptor* const kRoots[] = {rv::data::Presentation::descriptor(),
                                   rv::data::PlaylistDocument::descriptor(),
                                   rv::data::ProGroupsDocument::descriptor()};

// Collects the files of the root messages and everything they import, directly or through other
// files.
std::set<const FileDescriptor*> schemaFiles() {
  std::set<const FileDescriptor*> files;
  std::vector<const FileDescriptor*> todo;
  for (const Descriptor* root : kRoots) todo.push_back(root->file());
  while (!todo.empty()) {
    const FileDescriptor* f = todo.back();
    todo.pop_back();
    // A file imported along several paths is expanded once; without this its imports would be
    // queued again each time.
    if (!files.insert(f).second) continue;
    for (int i = 0; i < f->dependency_count(); ++i) todo.push_back(f->dependency(i));
  }
  return files;
}

// Adds the message and, by recursion, all types nested in it. Enumerations declared at file level
// are not reached from here; the caller adds those.
void collect(const Descriptor* m, std::set<std::string>& messages, std::set<std::string>& enums) {
  messages.insert(m->full_name());
  for (int i = 0; i < m->nested_type_count(); ++i) collect(m->nested_type(i), messages, enums);
  for (int i = 0; i < m->enum_type_count(); ++i) enums.insert(m->enum_type(i)->full_name());
}

// Gives null for a name the generated pool does not know, so callers assert on the result before
// using it.
const Descriptor* findMessage(const std::string& name) {
  return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(protoName(name));
}

// Messages and enumerations give their full name, package included, to match protoName; scalars
// give their keyword, such as "int32".
std::string typeOf(const FieldDescriptor& f) {
  if (f.type() == FieldDescriptor::TYPE_MESSAGE) return f.message_type()->full_name();
  if (f.type() == FieldDescriptor::TYPE_ENUM) return f.enum_type()->full_name();
  return f.type_name();
}

// Expresses a field's label in the letters of the tables. The first one-of declared in a message
// is 'A' and the second 'B', so the order of declaration in the .proto file matters. A singular
// field without presence gives '?', which is not a label of the tables and so fails the
// comparison.
char labelOf(const FieldDescriptor& f) {
  if (f.is_repeated()) return f.is_packed() ? 'p' : 'r';
  if (const auto* oneof = f.real_containing_oneof()) return char('A' + oneof->index());
  return f.has_presence() ? 's' : '?';
}

TEST(Pp7Schema, MessagesHaveTheFieldsOfTheTables) {
  for (const SchemaPart* part : pp7SchemaParts()) {
    SCOPED_TRACE(part->name);
    // Both maps start afresh for each part, so all the rows of a message must stand in the same
    // part; split over two, its counts would fall short in each.
    std::map<std::string, int> fieldsPerMessage;
    std::map<std::string, std::set<char>> groupsPerMessage;
    for (const char* name : part->messages) {
      ASSERT_NE(findMessage(name), nullptr) << name;
      // The zero entry brings messages without rows into the count check below, where they must
      // have no fields.
      fieldsPerMessage[name] = 0;
    }
    for (const SchemaField& row : part->fields) {
      SCOPED_TRACE(std::string(row.message) + "." + row.name);
      const Descriptor* m = findMessage(row.message);
      ASSERT_NE(m, nullptr);
      ++fieldsPerMessage[row.message];
      const FieldDescriptor* f = m->FindFieldByNumber(row.number);
      ASSERT_NE(f, nullptr) << row.number;
      EXPECT_EQ(f->name(), row.name);
      EXPECT_EQ(typeOf(*f), kScalars.count(row.type) ? std::string(row.type) : protoName(row.type));
      // Every singular field has presence here, as the format's "optional" ones do.
      const char expected = row.label == 'o' ? 's' : row.label;
      EXPECT_EQ(labelOf(*f), expected);
      // A set, because several fields share a group: rows labelled A, A and B make two one-ofs.
      if (row.label == 'A' || row.label == 'B') groupsPerMessage[row.message].insert(row.label);
    }
    for (const auto& [name, count] : fieldsPerMessage) {
      const Descriptor* m = findMessage(name);
      // The rows above find fields that are missing or differ; the count finds those the .proto
      // file has in excess.
      EXPECT_EQ(m->field_count(), count) << name;
      // A message without one-of rows gets an empty set from the lookup, hence an expected count
      // of 0.
      EXPECT_EQ(m->real_oneof_decl_count(), int(groupsPerMessage[name].size())) << name;
    }
  }
}

TEST(Pp7Schema, EnumerationsHaveTheValuesOfTheTables) {
  for (const SchemaPart* part : pp7SchemaParts()) {
    std::map<std::string, int> valuesPerEnum;
    for (const SchemaEnumValue& row : part->enumValues) {
      SCOPED_TRACE(std::string(row.enumeration) + " " + row.name);
      const EnumDescriptor* e =
          google::protobuf::DescriptorPool::generated_pool()->FindEnumTypeByName(protoName(row.enumeration));
      ASSERT_NE(e, nullptr);
      ++valuesPerEnum[row.enumeration];
      const auto* value = e->FindValueByNumber(row.number);
      ASSERT_NE(value, nullptr) << row.number;
      EXPECT_EQ(value->name(), row.name);
    }
    for (const auto& [name, count] : valuesPerEnum) {
      // Not checked for null: a name enters the map only after the assertion above has found its
      // enumeration.
      const EnumDescriptor* e =
          google::protobuf::DescriptorPool::generated_pool()->FindEnumTypeByName(protoName(name));
      EXPECT_EQ(e->value_count(), count) << name;
      // In proto2 the first value declared is the default of an unset field, so the order of
      // declaration counts here, not just the numbers.
      EXPECT_EQ(e->value(0)->number(), 0) << name << ": the default must be value 0";
    }
  }
}

TEST(Pp7Schema, ProtoFilesDefineNothingBeyondTheTables) {
  std::set<std::string> expectedMessages, expectedEnums;
  for (const SchemaPart* part : pp7SchemaParts()) {
    for (const char* name : part->messages) expectedMessages.insert(protoName(name));
    for (const SchemaEnumValue& row : part->enumValues) expectedEnums.insert(protoName(row.enumeration));
  }
  // This side is gathered from the .proto files and not from the tables, so a type that has no
  // table row shows up as a difference.
  std::set<std::string> messages, enums;
  for (const FileDescriptor* f : schemaFiles()) {
    EXPECT_EQ(f->package(), "rv.data");
    EXPECT_EQ(f->syntax(), FileDescriptor::SYNTAX_PROTO2) << f->name();
    for (int i = 0; i < f->message_type_count(); ++i) collect(f->message_type(i), messages, enums);
    for (int i = 0; i < f->enum_type_count(); ++i) enums.insert(f->enum_type(i)->full_name());
  }
  for (const std::string& holder : kHolders) {
    const Descriptor* m = findMessage(holder);
    ASSERT_NE(m, nullptr) << holder;
    EXPECT_EQ(m->field_count(), 0) << holder;
    // The tables do not list the holders, so they are taken out before the sets are compared, but
    // only after the check that they have no fields.
    messages.erase(m->full_name());
  }
  EXPECT_EQ(messages, expectedMessages);
  EXPECT_EQ(enums, expectedEnums);
}

// What a file can hold is what the three root messages reach through their fields; the tables
// list exactly that.
TEST(Pp7Schema, RootMessagesReachEveryMessageOfTheTables) {
  std::set<std::string> messages, enums;
  int fields = 0;
  // Follows field types and not nesting: an enclosing message is not visited merely because a type
  // inside it is used.
  std::vector<const Descriptor*> todo(std::begin(kRoots), std::end(kRoots));
  while (!todo.empty()) {
    const Descriptor* m = todo.back();
    todo.pop_back();
    // Visits each type once, which ends cycles between messages and keeps their fields from being
    // counted twice.
    if (!messages.insert(m->full_name()).second) continue;
    fields += m->field_count();
    for (int i = 0; i < m->field_count(); ++i) {
      const FieldDescriptor* f = m->field(i);
      // Null for fields that hold no message, as enum_type() is for those that hold no
      // enumeration.
      if (f->message_type()) todo.push_back(f->message_type());
      if (f->enum_type()) enums.insert(f->enum_type()->full_name());
    }
  }
  std::set<std::string> tableMessages, tableEnums;
  size_t tableFields = 0;
  for (const SchemaPart* part : pp7SchemaParts()) {
    for (const char* name : part->messages) tableMessages.insert(protoName(name));
    for (const SchemaEnumValue& row : part->enumValues) tableEnums.insert(protoName(row.enumeration));
    tableFields += part->fields.size();
  }
  EXPECT_EQ(messages, tableMessages);
  EXPECT_EQ(enums, tableEnums);
  EXPECT_EQ(size_t(fields), tableFields);
  // Fixed totals, since the comparisons above would still agree if the tables and the .proto files
  // lost the same entry. A deliberate change of the schema has to update them.
  EXPECT_EQ(messages.size(), 248u);
  EXPECT_EQ(fields, 903);
  EXPECT_EQ(enums.size(), 91u);
}

}  // namespace
}  // namespace tivro::test
