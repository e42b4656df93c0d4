// Encoding and decoding a message of the size the output windows receive on every change (a
// map of 71 mostly short values with a slide tree inside), against JSON text as the reference.
#include "platform/channel/standard_message_codec.h"

#include <benchmark/benchmark.h>

namespace {

// Each element mixes strings, doubles and one 32-bit integer, so the codec meets several value
// types within nested lists and maps.
tivro::EncodableValue benchSlide(int elements) {
  tivro::EncodableList list;
  for (int i = 0; i < elements; ++i) {
    list.push_back(tivro::EncodableMap{{"id", QStringLiteral("element-%1").arg(i)},
                                       {"kind", "text"},
                                       {"x", 0.1 * i},
                                       {"y", 0.2 * i},
                                       {"width", 1920.0},
                                       {"height", 200.0},
                                       {"fontSize", 64.0},
                                       {"fontWeight", std::int32_t(700)},
                                       {"text", "Amazing grace, how sweet the sound"}});
  }
  return tivro::EncodableMap{{"id", "slide-1"}, {"elements", std::move(list)}};
}

tivro::EncodableValue benchPayload() {
  tivro::EncodableMap map;
  // The remainder of i by 3 picks the type, giving 20 booleans, 20 doubles and 20 strings: key3 is
  // true, key4 is 6.0, key5 is text.
  for (int i = 0; i < 60; ++i) map.set(QStringLiteral("key%1").arg(i), i % 3 == 0 ? tivro::EncodableValue(true)
                                                                    : i % 3 == 1 ? tivro::EncodableValue(1.5 * i)
                                                                                 : tivro::EncodableValue("some text"));
  map.set("slide", benchSlide(20));
  tivro::EncodableList preload;
  // With the slide above this makes 11 slides of 20 elements, so the 220 element maps, not the 60
  // short values, make up most of the message.
  for (int i = 0; i < 10; ++i) preload.push_back(benchSlide(20));
  map.set("preloadSlides", std::move(preload));
  return map;
}

void BM_CodecEncode(benchmark::State& state) {
  const tivro::EncodableValue payload = benchPayload();
  for (auto _ : state) benchmark::DoNotOptimize(tivro::StandardMessageCodec::encode(payload));
}
BENCHMARK(BM_CodecEncode);

void BM_CodecDecode(benchmark::State& state) {
  const QByteArray bytes = tivro::StandardMessageCodec::encode(benchPayload());
  state.SetBytesProcessed(0);
  for (auto _ : state) benchmark::DoNotOptimize(tivro::StandardMessageCodec::decode(bytes));
  // Set after the loop because the iteration count is final only then; it replaces the 0 set
  // above.
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CodecDecode);

void BM_JsonTextReference(benchmark::State& state) {
  const nlohmann::ordered_json json = benchPayload().toJson();
  // One iteration both writes and parses the text, so compare it with encoding and decoding added
  // together. The conversion to a JSON tree is done beforehand and isn't timed.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(json.dump()));
}
BENCHMARK(BM_JsonTextReference);

}  // namespace

BENCHMARK_MAIN();
