/*
 * Cleans and checks raw text before it is turned into slides. Decoding walks the bytes one UTF-8
 * sequence at a time and stops at the first bad one, so the conversion to QString only sees valid
 * input and cannot silently put in replacement characters.
 */
#include "features/document_import/models/import_text.h"

namespace tivro {
namespace {

// The length of the valid UTF-8 sequence starting at `i`, or 0.
qsizetype utf8SequenceLength(const QByteArray& bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return quint8(bytes[k]); };
  const quint8 lead = at(i);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  quint32 low = 0;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    low = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = 0x10000;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  // The shift keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, giving 3, and then 3
  // << 6 | 0x29 is U+00E9.
  quint32 code = lead & (0x7F >> length);
  for (qsizetype k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (at(i + k) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past the Unicode
  // range.
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString trimImportText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isImportTextSpace(text[begin])) ++begin;
  while (end > begin && isImportTextSpace(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

QString unifyLineEnds(QString text) {
  // Pairs go first; otherwise CR LF would become two line ends and add a blank line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

DecodedImportText decodeImportTextStrict(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const qsizetype length = utf8SequenceLength(bytes, i);
    if (length == 0)
      return {.text = {}, .error = QStringLiteral("The file is not UTF-8 text (invalid byte at offset %1).").arg(i)};
    i += length;
  }
  return {.text = QString::fromUtf8(bytes), .error = std::nullopt};
}

}  // namespace tivro
