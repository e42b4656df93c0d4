/* A stand-in for the NDI runtime library in tests: the five functions the program binds, which
   record what they were given, and a few more the tests read the records through. */
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fake_ndi_record.h"

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

/* For a test that runs the whole program in a process of its own: FAKE_NDI_CALLS names a file
   that gets one line per lifetime call. Called with the lock held. */
static void note_call(const char* name) {
  const char* path = getenv("FAKE_NDI_CALLS");
  if (!path || !*path) return;
  FILE* out = fopen(path, "a");
  if (!out) return;
  fprintf(out, "%s\n", name);
  fclose(out);
}
static struct FakeNdiRecord record;
static int fail_initialize = 0;
static int fail_create = 0;
static int sender_instance = 1;

struct CreateDescription {
  const char* name;
  const char* groups;
  _Bool clock_video;
  _Bool clock_audio;
};

struct VideoFrame {
  int32_t xres, yres, fourcc, frame_rate_n, frame_rate_d;
  float aspect;
  int32_t frame_format_type;
  int64_t timecode;
  uint8_t* data;
  int32_t line_stride;
  const char* metadata;
  int64_t timestamp;
};

_Bool NDIlib_initialize(void) {
  pthread_mutex_lock(&lock);
  record.initialize_calls++;
  note_call("initialize");
  const int fail = fail_initialize;
  pthread_mutex_unlock(&lock);
  return !fail;
}

void NDIlib_destroy(void) {
  pthread_mutex_lock(&lock);
  record.destroy_calls++;
  note_call("destroy");
  pthread_mutex_unlock(&lock);
}

void* NDIlib_send_create(const struct CreateDescription* description) {
  pthread_mutex_lock(&lock);
  record.create_calls++;
  note_call("send_create");
  strncpy(record.sender_name, description->name ? description->name : "", sizeof record.sender_name - 1);
  record.clock_video = description->clock_video;
  record.groups_null = description->groups == 0;
  const unsigned char* bytes = (const unsigned char*)description;
  record.create_padding_nonzero = 0;
  for (int i = 18; i < 24; ++i) record.create_padding_nonzero |= bytes[i] != 0;
  const int fail = fail_create;
  pthread_mutex_unlock(&lock);
  return fail ? 0 : &sender_instance;
}

void NDIlib_send_destroy(void* instance) {
  pthread_mutex_lock(&lock);
  if (instance == &sender_instance) {
    record.sender_destroy_calls++;
    note_call("send_destroy");
  }
  pthread_mutex_unlock(&lock);
}

void NDIlib_send_send_video_v2(void* instance, const struct VideoFrame* frame) {
  pthread_mutex_lock(&lock);
  if (instance == &sender_instance) {
    record.frames_sent++;
    record.xres = frame->xres;
    record.yres = frame->yres;
    record.fourcc = frame->fourcc;
    record.frame_rate_n = frame->frame_rate_n;
    record.frame_rate_d = frame->frame_rate_d;
    record.aspect = frame->aspect;
    record.frame_format_type = frame->frame_format_type;
    record.line_stride = frame->line_stride;
    record.timecode = frame->timecode;
    if (frame->data) memcpy(record.first_pixel, frame->data, 4);
    /* For trying the program by hand: FAKE_NDI_LOG names a file that gets a line now and then. */
    const char* log = getenv("FAKE_NDI_LOG");
    if (log && (record.frames_sent <= 3 || record.frames_sent % 30 == 0)) {
      FILE* out = fopen(log, "a");
      if (out) {
        const uint8_t* p = frame->data;
        fprintf(out, "frame %lld %dx%d fourcc %08x rate %d/%d stride %d name %s first pixel %02x %02x %02x %02x\n",
                (long long)record.frames_sent, frame->xres, frame->yres, (unsigned)frame->fourcc,
                frame->frame_rate_n, frame->frame_rate_d, frame->line_stride, record.sender_name,
                p ? p[0] : 0, p ? p[1] : 0, p ? p[2] : 0, p ? p[3] : 0);
        fclose(out);
      }
    }
  }
  pthread_mutex_unlock(&lock);
}

void fake_ndi_snapshot(struct FakeNdiRecord* out) {
  pthread_mutex_lock(&lock);
  *out = record;
  pthread_mutex_unlock(&lock);
}

void fake_ndi_reset(int initialize_fails, int create_fails) {
  pthread_mutex_lock(&lock);
  memset(&record, 0, sizeof record);
  fail_initialize = initialize_fails;
  fail_create = create_fails;
  pthread_mutex_unlock(&lock);
}
