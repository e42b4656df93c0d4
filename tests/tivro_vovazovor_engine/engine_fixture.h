/*
 * Builds the plugin with its host, clock, timers, decoder and video opener replaced, so a test can
 * drive it by method calls and control time itself. Several options in make() are lambdas over the
 * fixture's members: they look up costs and videos there and count the requests, so a test can
 * change those members between calls. The lambdas keep a pointer to the fixture, so a plugin from
 * make() must not outlive it.
 */
#pragma once
// The engine on a fake host, fake time, fake decoders and fake videos.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>

#include "platform/async/fake_time.h"
#include "platform/channel/binary_messenger.h"
#include "platform/os/window_handles.h"
#include "tivro_vovazovor_engine/engine_fakes.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

namespace tivro_vovazovor_engine {

using namespace std::chrono_literals;
using tivro::BinaryMessenger;
using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

struct EngineTest : ::testing::Test {
  std::shared_ptr<tivro::FakeClock> time = std::make_shared<tivro::FakeClock>();
  std::shared_ptr<test::FakeHostState> host = std::make_shared<test::FakeHostState>();
  std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> messengers = BinaryMessenger::createPair();
  QStringList logLines;
  std::map<QString, int> decodes;
  std::map<QString, int> decodeCostMs;  // fake time each decode of a path takes
  std::map<QString, test::FakeVideo> videos;  // the files a fake video opener finds
  std::map<QString, int> videoOpens;
  bool failHosts = false;
  QSize decodedSize{400, 300};  // of every picture the fake decoder reads
  PictureDecodeRunner decodeRunner = InlinePictureDecodes();  // a test may hold decodes back
  // Must stay below the members make() reads, because members are initialised in declaration
  // order. decodeRunner is copied into the options, so a test that replaces it has to build the
  // engine again with make().
  std::unique_ptr<TivroVovazovorEnginePlugin> engine = make();
  QWidget parent;

  std::unique_ptr<TivroVovazovorEnginePlugin> make() {
    return std::make_unique<TivroVovazovorEnginePlugin>(
        *messengers.second,
        EngineOptions{
            .hostFactory = [this](const HostRequest& request, QString& error) {
              // The factory is built anew for each request, so a change to failHosts counts from
              // the next one.
              return test::fakeHostFactory(host, failHosts)(request, error);
            },
            .clock = time,
            .timers = time,
            .logLine = [this](const QString& line) { logLines << line; },
            .decoder = [this](const QString& path, int, QSize) {
              // Counted before the outcome is known, so failed decodes are included.
              ++decodes[path];
              if (auto cost = decodeCostMs.find(path); cost != decodeCostMs.end()) {
                time->advance(std::chrono::milliseconds(cost->second));
              }
              // Only the path's ending decides success; other paths give a null image. The pixels
              // are uninitialised, so tests can rely on the size but not the content.
              return path.endsWith(u".png") ? QImage(decodedSize, QImage::Format_ARGB32_Premultiplied) : QImage();
            },
            .decodeRunner = decodeRunner,
            .videoOpener = [this](const QString& path) -> std::unique_ptr<VideoReader> {
              ++videoOpens[path];
              auto found = videos.find(path);
              if (found == videos.end()) return nullptr;
              // The reader gets its own copy, so each open starts at the first frame and later
              // edits to videos do not reach it.
              return std::make_unique<test::FakeVideoReader>(found->second);
            },
            .fontFolders = QStringList{},
        });
  }

  MethodResult call(const char* method, EncodableValue arguments = EncodableMap{}) {
    return engine->HandleMethodCall(MethodCall{QString::fromLatin1(method), std::move(arguments)});
  }
  qint64 parentId() { return tivro::WindowHandleRegistry::instance().handleFor(&parent); }
  // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
  // failure.
  void initChild() { ASSERT_TRUE(call("init", EncodableMap{{"windowId", std::int64_t(parentId())}}).isSuccess()); }
  EncodableMap stats() { return *call("getStats").value.asMap(); }
  // The key must exist and hold an integer. The temporary map lives until the end of the
  // statement, so the value is read out before it goes.
  qint64 stat(const char* key) { return *stats().find(QStringView(QString::fromLatin1(key)))->asInteger(); }
  double statNumber(const char* key) { return *stats().find(QStringView(QString::fromLatin1(key)))->asNumber(); }
};

inline MethodResult error(const char* code, const char* message) { return MethodResult::failure(code, message); }

// A background photo, a hidden photo layer, a text layer and a video layer.
inline EncodableMap lyricsScene() {
  return {
      {"sceneId", "lyrics"},
      {"background", EncodableMap{{"color", "#FF102030"}, {"imagePath", "/media/bg.png"}}},
      {"layers", EncodableList{
                     EncodableMap{{"type", "image"}, {"path", "/media/photo.png"}, {"x", 100.0}, {"y", 100.0},
                                  {"w", 400.0}, {"h", 300.0}, {"visible", false}},
                     EncodableMap{{"type", "text"}, {"text", "Amazing grace"}, {"x", 160.0}, {"y", 700.0},
                                  {"w", 1600.0}, {"h", 200.0}, {"fontSize", 72.0}},
                     EncodableMap{{"type", "video"}, {"path", "/media/v.mp4"}},
                 }},
  };
}

}  // namespace tivro_vovazovor_engine
