/*
 * Builds ProPresenter protobuf messages in memory and serialises them, so a reader test can state
 * its input in a few calls. A presentation is made first, cues are appended to it, elements, media
 * and actions are hung on a cue, and encoding turns the finished message into the bytes a reader
 * takes. Builders that return a reference point into the message they were given, so that message
 * must outlive them, and a test can go on editing through them. Nothing is checked, so odd or
 * incomplete messages are as easy to make as complete ones.
 */
#pragma once
// Builders for ProPresenter 7 messages in the readers' tests: cues with slides, text boxes
// with RTF, media actions, groups, and whole encoded files.
#include <QByteArray>
#include <optional>
#include <string>

#include "tivro_propresenter/src/gen/pp7_roots.h"

namespace tivro::test::pp7 {

// Without `a` the alpha field is not touched: it stays unset on a new colour and keeps its earlier
// value on one that is set again.
inline void setColor(rv::data::Color& c, float r, float g, float b, std::optional<float> a = std::nullopt) {
  c.set_red(r);
  c.set_green(g);
  c.set_blue(b);
  if (a) c.set_alpha(*a);
}

// `body` goes in unescaped, so control words in it take effect and a stray brace would change the
// document. The wrapper centres the paragraph and sets 60 pt, as \fs counts half points.
inline std::string rtf(const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green255\\blue255;}"
         "\\pard\\qc\\f0\\fs120\\cf1 " +
         body + "}";
}

// A cue whose one presentation-slide action holds a slide of `width` x `height`.
inline rv::data::Cue& addCue(rv::data::Presentation& p, const std::string& id, double width = 1920,
                             double height = 1080) {
  rv::data::Cue& cue = *p.add_cues();
  cue.mutable_uuid()->set_string(id);
  cue.set_name(id);
  cue.set_isenabled(true);
  rv::data::Action& action = *cue.add_actions();
  action.set_type(rv::data::Action::ACTION_TYPE_PRESENTATION_SLIDE);
  rv::data::Slide& base = *action.mutable_slide()->mutable_presentation()->mutable_baseslide();
  // A width of 0 leaves the size message absent rather than zero, and `height` is then ignored.
  if (width > 0) {
    base.mutable_size()->set_width(width);
    base.mutable_size()->set_height(height);
  }
  return cue;
}

// Returns the first slide the cue already has, so repeated calls reach the same one. A cue without
// a slide gets a new action whose type stays unset.
inline rv::data::PresentationSlide& slideOf(rv::data::Cue& cue) {
  for (rv::data::Action& action : *cue.mutable_actions()) {
    if (action.has_slide()) return *action.mutable_slide()->mutable_presentation();
  }
  return *cue.add_actions()->mutable_slide()->mutable_presentation();
}

inline rv::data::Graphics::Element& addElement(rv::data::Cue& cue, double x = 0, double y = 0, double w = 100,
                                               double h = 100) {
  rv::data::Graphics::Element& e = *slideOf(cue).mutable_baseslide()->add_elements()->mutable_element();
  e.mutable_bounds()->mutable_origin()->set_x(x);
  e.mutable_bounds()->mutable_origin()->set_y(y);
  e.mutable_bounds()->mutable_size()->set_width(w);
  e.mutable_bounds()->mutable_size()->set_height(h);
  return e;
}

inline rv::data::Graphics::Element& addText(rv::data::Cue& cue, const std::string& body) {
  rv::data::Graphics::Element& e = addElement(cue);
  e.mutable_text()->set_rtfdata(rtf(body));
  return e;
}

// An empty `absolute` leaves the absolute string unset, and `relative` is dropped unless `root` is
// given.
inline void setUrl(rv::data::URL& url, const std::string& absolute, std::optional<int> root = std::nullopt,
                   const std::string& relative = {}) {
  if (!absolute.empty()) url.set_absolutestring(absolute);
  if (root) {
    url.mutable_local()->set_root(rv::data::URL::LocalRelativePath::Root(*root));
    url.mutable_local()->set_path(relative);
  }
}

enum class Layer { background, foreground, fill };

inline rv::data::Action& addMedia(rv::data::Cue& cue, const std::string& url, bool video = false,
                                  Layer layer = Layer::background, std::optional<int> root = std::nullopt,
                                  const std::string& relative = {}) {
  rv::data::Action& action = *cue.add_actions();
  action.set_type(rv::data::Action::ACTION_TYPE_MEDIA);
  rv::data::Action::MediaType& media = *action.mutable_media();
  setUrl(*media.mutable_element()->mutable_url(), url, root, relative);
  // Creating the empty video message is what marks the element as a video; no field in it is set.
  if (video) media.mutable_element()->mutable_video();
  if (layer == Layer::foreground) media.set_layertype(rv::data::Action::LAYER_TYPE_FOREGROUND);
  if (layer == Layer::fill) media.set_layertype(rv::data::Action::LAYER_TYPE_FILL);
  return action;
}

inline void addAction(rv::data::Cue& cue, rv::data::Action::ActionType type) { cue.add_actions()->set_type(type); }

inline rv::data::Presentation::CueGroup& addGroup(rv::data::Presentation& p, const std::string& id,
                                                  const std::string& name, std::initializer_list<std::string> cues) {
  rv::data::Presentation::CueGroup& group = *p.add_cuegroups();
  group.mutable_group()->mutable_uuid()->set_string(id);
  group.mutable_group()->set_name(name);
  // Ids are stored without a check that such a cue exists, so a test can name a missing one.
  for (const std::string& cue : cues) group.add_cueidentifiers()->set_string(cue);
  return group;
}

inline rv::data::Presentation presentation(const std::string& id, const std::string& name = "Song") {
  rv::data::Presentation p;
  p.mutable_uuid()->set_string(id);
  p.set_name(name);
  return p;
}

inline QByteArray encode(const google::protobuf::Message& message) {
  std::string bytes;
  message.SerializeToString(&bytes);
  return QByteArray::fromStdString(bytes);
}

}  // namespace tivro::test::pp7
