/*
 * Decodes protobuf bytes into a message and words the faults found on the way. decodePp7 first
 * runs checkPp7Wire against the message's descriptor, which can say what is wrong and where, and
 * only then lets the protobuf parser fill the message.
 */
#include "tivro_propresenter/src/gen/pp7_decode.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace tivro {

// The meaning of claimed and available depends on the fault: claimed is a byte count for a length
// but the wire type for badWireType, and available is the nesting limit for tooDeep. The two size
// faults return at once, since a byte offset would say nothing about them.
QString Pp7DecodeError::description() const {
  const QString at = QStringLiteral(" (byte %1)").arg(offset);
  QString what;
  switch (fault) {
    case Pp7DecodeFault::fileTooLarge:
      return QStringLiteral("%1: the file has %2 bytes, more than the %3 a file may have")
          .arg(message)
          .arg(claimed)
          .arg(available);
    case Pp7DecodeFault::contentTooLarge:
      // The shift by 20 divides by 1048576 and rounds down, so 1.5 MiB is shown as 1.
      return QStringLiteral("%1: the content would take about %2 MiB, more than the %3 MiB allowed")
          .arg(message)
          .arg(claimed >> 20)
          .arg(available >> 20);
    case Pp7DecodeFault::badKey:
      what = QStringLiteral("a field key is longer than five bytes");
      break;
    case Pp7DecodeFault::fieldNumberZero:
      what = QStringLiteral("a field has number 0");
      break;
    case Pp7DecodeFault::badWireType:
      what = QStringLiteral("field %1 has the invalid wire type %2").arg(field).arg(claimed);
      break;
    case Pp7DecodeFault::truncated:
      // Field 0 marks a fault met before a field number was known.
      what = field ? QStringLiteral("the input ends inside field %1").arg(field)
                   : QStringLiteral("the input ends inside a field key");
      break;
    case Pp7DecodeFault::badLength:
      // A negative claim stands for a length that could not be used as a byte count, so no number
      // is shown.
      what =
          claimed < 0
              ? QStringLiteral("field %1 has an invalid length").arg(field)
              : QStringLiteral("field %1 claims %2 bytes, %3 remain").arg(field).arg(claimed).arg(available);
      break;
    case Pp7DecodeFault::badPacked:
      what = QStringLiteral("the packed field %1 does not hold whole values").arg(field);
      break;
    case Pp7DecodeFault::groupMismatch:
      what = QStringLiteral("a group end of field %1 does not match an open group").arg(field);
      break;
    case Pp7DecodeFault::tooDeep:
      what = QStringLiteral("messages nest more than %1 levels deep").arg(available);
      break;
    case Pp7DecodeFault::malformed:
      what = field ? QStringLiteral("field %1 is malformed").arg(field)
                   : QStringLiteral("the data is malformed");
      break;
  }
  return message + QStringLiteral(": ") + what + at;
}

std::optional<Pp7DecodeError> decodePp7(QByteArrayView bytes, google::protobuf::Message& into) {
  // Cleared before the check so that a fault leaves an empty message, not the caller's earlier
  // content.
  into.Clear();
  const google::protobuf::Descriptor& type = *into.GetDescriptor();
  if (auto fault = checkPp7Wire(type, bytes)) return fault;
  if (into.ParseFromArray(bytes.data(), int(bytes.size()))) return std::nullopt;
  // The check above knows every fault the parser has; this is the guard should they differ.
  into.Clear();
  // The parser reports only success or failure, so the error carries the message type's name but
  // no field.
  return Pp7DecodeError{Pp7DecodeFault::malformed, QString::fromStdString(type.full_name())};
}

}  // namespace tivro
