/*
 * Finds the blank line that ends the head, splits the head into request line and headers, then
 * uses content-length to tell whether the body has arrived too.
 */
#include "support/http_request_reader.h"

#include <QList>

namespace tivro::test {

std::optional<HttpRequestHead> takeHttpRequest(QByteArray& buffer) {
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return std::nullopt;
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  HttpRequestHead request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  // The 4 is the blank line's CRLFCRLF: with headEnd 50 and length 10 the request takes 64 bytes,
  // and later ones stay for the next call.
  if (buffer.size() - headEnd - 4 < length) return std::nullopt;
  request.body = buffer.mid(headEnd + 4, length);
  buffer.remove(0, headEnd + 4 + length);
  return request;
}

}  // namespace tivro::test
