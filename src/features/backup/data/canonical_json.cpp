/*
 * Writes a JSON value in canonical text, compresses it reproducibly, and does the reverse checks
 * for data coming in. gzipAndHash() chains the outgoing path: write() appends the text recursively
 * to one string, gzipCanonicalJson() deflates it, and the hash is taken of the compressed bytes. A
 * change to the ordering, the number format or the zlib settings therefore changes blob ids.
 * gunzip() and requireUtf8() are independent steps for input. Both gzip directions free the zlib
 * state by hand before each throw.
 */
#include "features/backup/data/canonical_json.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <zlib.h>

#include "features/backup/data/backup_files.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

void writeString(const std::string& text, std::string& out) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    // As a signed char, a UTF-8 byte of 0x80 or more would be negative and fall under the control
    // character test below. Such bytes are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The shortest digits that read back to `value`, placed as the writer wants them.
void writeReal(double value, std::string& out) {
  if (!std::isfinite(value)) throw std::runtime_error("JSON cannot hold NaN or infinity");
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, end);  // [-]d[.ddd]e[+-]XX
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const auto e = sci.find('e');
  std::string digits = sci.substr(0, e);
  // What remains is the bare digits, with the point understood after the first: 1234.5 is
  // 1.2345e+03, so digits are 12345 and the exponent is 3.
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::stoi(sci.substr(e + 1));
  if (negative) out += '-';
  // Exponent form outside 1e-6 up to below 1e21: 1.5e-7 stays 1.5e-7, while 1e-6 is written as
  // 0.000001. The exponent gets a sign but no leading zeros.
  if (exponent >= 21 || exponent < -6) {
    out += digits[0];
    if (digits.size() > 1) out += '.' + digits.substr(1);
    out += 'e';
    out += exponent >= 0 ? '+' : '-';
    out += std::to_string(std::abs(exponent));
    return;
  }
  if (exponent < 0) {
    // 0.00123 has digits 123 and exponent -3, so two zeros come between the point and the digits.
    out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    return;
  }
  // The number of digits before the point. 1200.0 has digits 12 and whole 4, so two zeros and ".0"
  // are added; 12.5 has digits 125 and whole 2, so the point goes inside.
  const size_t whole = size_t(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits + std::string(whole - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, whole) + '.' + digits.substr(whole);
  }
}

void write(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::object: {
      // The keys are converted because QString compares UTF-16 units, which differs from the order
      // of UTF-8 bytes: U+1F600 starts with 0xD83D and sorts before U+FF01, though its bytes sort
      // after. Pointers spare copying the subtrees.
      std::vector<std::pair<QString, const Json::object_t::value_type*>> members;
      members.reserve(value.size());
      for (const auto& member : value.get_ref<const Json::object_t&>())
        members.emplace_back(QString::fromStdString(member.first), &member);
      std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      out += '{';
      for (size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        writeString(members[i].second->first, out);
        out += ':';
        write(members[i].second->second, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& item : value) {
        if (!first) out += ',';
        first = false;
        write(item, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: writeString(value.get_ref<const std::string&>(), out); return;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    // Kept apart from the signed case, since values above the int64 maximum would not survive it.
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Json::value_t::number_float: writeReal(value.get<double>(), out); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    default: out += "null"; return;
  }
}

}  // namespace

std::string canonicalJson(const Json& value) {
  std::string out;
  write(value, out);
  return out;
}

namespace {
// The step between checks of a stop: a library's snapshot is tens of megabytes.
constexpr qsizetype kZipStep = 1 << 20;
}  // namespace

QByteArray gzipCanonicalJson(const Json& value, const WorkerStop* stop) {
  const std::string text = canonicalJson(value);
  z_stream z{};
  // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one. The level and
  // memory settings shape the compressed bytes, so they belong to the blob id.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("gzip is not available");
  // No time, name or comment, and one operating-system byte on every platform.
  gz_header header{};
  header.os = 255;
  // zlib keeps the pointer and reads it while deflating, so `header` has to live until the header
  // is written.
  deflateSetHeader(&z, &header);
  QByteArray out;
  // Asked after the header is set, so the bound covers it. The whole output goes into this one
  // buffer, which is not enlarged later.
  out.resize(qsizetype(deflateBound(&z, uLong(text.size()))) + 64);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  // Given a step at a time: the stream is the same as in one call (nothing is flushed between).
  int result = Z_OK;
  for (qsizetype at = 0; result == Z_OK;) {
    if (stop && stop->stopped()) {
      deflateEnd(&z);
      throw OperationCancelled();
    }
    const qsizetype step = std::min<qsizetype>(kZipStep, qsizetype(text.size()) - at);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
    z.avail_in = uInt(step);
    at += step;
    // Only the final step may finish the stream: a text of 2.5 MiB goes in as 1, 1 and 0.5 MiB,
    // with Z_FINISH on the third. Z_STREAM_END then ends the loop.
    const bool last = at == qsizetype(text.size());
    result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    // This code means that a call made no progress, not that the stream is damaged. On the last
    // step it is kept, and the check after the loop throws.
    if (!last && result == Z_BUF_ERROR) result = Z_OK;
  }
  const qsizetype written = qsizetype(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
  out.resize(written);
  return out;
}

GzipBlob gzipAndHash(const Json& value, const WorkerStop* stop) {
  GzipBlob blob;
  blob.bytes = gzipCanonicalJson(value, stop);
  blob.sha256 = sha256HexNow(blob.bytes);
  return blob;
}

QByteArray gunzip(const QByteArray& bytes, qint64 limit, const WorkerStop* stop) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("gzip is not available");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  QByteArray out;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    // Tested before each step while the end of the stream is still ahead. The room below is cut to
    // what is left, so the output never grows past the limit, however strongly the input is
    // compressed.
    if (out.size() >= limit) {
      inflateEnd(&z);
      throw std::runtime_error("more than " + std::to_string(limit) + " bytes inflated");
    }
    if (stop && stop->stopped()) {
      inflateEnd(&z);
      throw OperationCancelled();
    }
    const qsizetype start = out.size();
    const qsizetype room = std::min<qsizetype>(kZipStep, qsizetype(limit - start));
    out.resize(start + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    z.avail_out = uInt(room);
    result = inflate(&z, Z_NO_FLUSH);
    // Drops the unfilled part, since the size serves both as the next write position and as the
    // count against the limit.
    out.resize(start + room - qsizetype(z.avail_out));
    if (result == Z_STREAM_END) break;
    // Input used up with output room to spare means that the data was cut off. With a full buffer,
    // zlib may still hold output, so another round follows; if that makes no progress, its error
    // lands here too.
    if (result != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) {
      const std::string reason = z.msg ? z.msg : (z.avail_in == 0 ? "truncated gzip data" : "bad gzip data");
      inflateEnd(&z);
      throw std::runtime_error(reason);
    }
  }
  inflateEnd(&z);
  return out;
}

void requireUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = p[i];
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // Leads refused here are stray continuation bytes, 0xc0 and 0xc1, which could only start
      // overlong forms, and 0xf5 and above, which lie past U+10FFFF.
      throw SnapshotFormatError("Invalid UTF-8 byte at offset " + std::to_string(i));
    }
    // Comes before the loop so that it cannot read past the end.
    if (i + extra >= n) throw SnapshotFormatError("Unfinished UTF-8 sequence at offset " + std::to_string(i));
    for (int k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) throw SnapshotFormatError("Invalid UTF-8 byte at offset " + std::to_string(i + k));
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // Longer forms of short values are refused: E0 80 AF decodes to 0x2F, below 0x800. Surrogates
    // and values past U+10FFFF fail in the next test.
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff)
      throw SnapshotFormatError("Invalid UTF-8 sequence at offset " + std::to_string(i));
    i += extra + 1;
  }
}

}  // namespace tivro
