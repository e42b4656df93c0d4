/* What the stand-in NDI runtime of the tests recorded. Shared by C and C++. */
#pragma once
#include <stdint.h>

struct FakeNdiRecord {
  int initialize_calls;
  int destroy_calls;
  int create_calls;
  int sender_destroy_calls;
  char sender_name[128];
  int clock_video;
  int groups_null;
  int create_padding_nonzero; /* any of the send-create description's bytes 18-23 set */
  int64_t frames_sent;
  int32_t xres, yres, fourcc, frame_rate_n, frame_rate_d;
  float aspect;
  int32_t frame_format_type;
  int32_t line_stride;
  int64_t timecode;
  uint8_t first_pixel[4];
};
