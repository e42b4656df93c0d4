#pragma once
// The preset shape definitions as constant data, written by gen/make_preset_geometries.py
// from the standard's presetShapeDefinitions.xml. Attribute texts are as the file wrote
// them; nullptr stands for an absent attribute.
namespace tivro::preset_table {

struct Guide {
  const char* name;
  const char* formula;
};

// kind: 'M' moveTo (x, y), 'L' lnTo (x, y), 'A' arcTo (wR, hR, stAng, swAng),
// 'Q' quadBezTo (x1, y1, x2, y2), 'C' cubicBezTo (x1, y1, x2, y2, x3, y3), 'Z' close.
struct Command {
  char kind;
  const char* args[6];
};

struct Path {
  const char* w;
  const char* h;
  const char* fill;
  const char* stroke;
  const Command* commands;
  int commandCount;
};

struct Shape {
  const char* name;
  const Guide* adjustDefaults;
  int adjustCount;
  const Guide* guides;
  int guideCount;
  const Path* paths;
  int pathCount;
};

struct Part {
  const Shape* shapes;
  int count;
};

// The presets in the generator's two files, in the source's order.
extern const Part part1;
extern const Part part2;

}  // namespace tivro::preset_table
