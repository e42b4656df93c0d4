#pragma once
// The rules of the video player that need no player: where a picture goes in its rectangle, and
// the text form of failure codes in events and replies.
#include <QRect>
#include <QRectF>
#include <QString>

namespace tivro_vovazovor_video {

// Window pixels, right and bottom exclusive.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelRect&) const = default;
};

// The part of the frame shown (normalised) and where it goes in a window of w × h.
struct VideoFit {
  float sourceLeft = 0, sourceTop = 0, sourceRight = 1, sourceBottom = 1;
  PixelRect dest;
  bool operator==(const VideoFit&) const = default;
};

// "stretch" fills the window, "fitToScreen" letterboxes, any other word crops to cover; both
// exact and case-sensitive. `aspect` is the picture's width over height, 0 when unknown (the
// frame then fills the window).
VideoFit ComputeVideoFit(const QString& fit, double aspect, int w, int h);

// Where the whole frame lies when `fit` is applied to a window at `area`, so that drawing it
// there clipped to `area` shows the chosen part at the chosen place.
QRectF FramePlacement(const VideoFit& fit, const QRect& area);

// "HRESULT 0x" and the code in lower-case hexadecimal, read as unsigned 32 bits.
QString HResultText(quint32 code);

// The failure codes a Windows player would give, which the application shows as they are.
inline constexpr quint32 kFileNotFound = 0x80070002;
inline constexpr quint32 kAccessDenied = 0x80070005;
inline constexpr quint32 kUnsupportedFormat = 0xC00D36C4;
inline constexpr quint32 kUnspecifiedFailure = 0x80004005;

// A playback failure of libmpv as the engine error number and code of "Media Engine error N
// (HRESULT 0x…)": 4 for a source that cannot be played, 3 for decoding.
struct EngineFailure {
  int code = 3;
  quint32 hresult = kUnspecifiedFailure;
  bool operator==(const EngineFailure&) const = default;
};
EngineFailure EngineFailureFor(int mpvError);
QString EngineErrorText(const EngineFailure& failure);

}  // namespace tivro_vovazovor_video
