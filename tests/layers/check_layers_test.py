#!/usr/bin/env python3
"""The layer check on a small tree made here: a clean tree passes, each kind of broken rule is
reported with the file, the include and the libraries, and the exceptions file only shrinks."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "cmake", "check_layers.py")

# A clean tree: platform <- ui <- two features (the second over the first) <- a runner, and a
# plug-in over platform. Each file's text; the targets as configure records them.
CLEAN_FILES = {
    "platform/log/log.h": '#pragma once\n',
    "platform/log/log.cpp": '#include "platform/log/log.h"\n#include <QString>\n#include <vector>\n',
    "ui/za4/button.h": '#pragma once\n#include "platform/log/log.h"\n',
    "features/songs/models/song.h": '#pragma once\n#include "platform/log/log.h"\n',
    "features/songs/models/song.cpp": '#include "features/songs/models/song.h"\n#include "song.h"\n',
    "features/songs/ui/song_panel.cpp": '#include "ui/za4/button.h"\n#include "../models/song.h"\n',
    "features/shows/models/show.cpp": '#include "features/songs/models/song.h"\n',
    "runner/main.cpp": '#include "features/shows/models/show.h"\n#include "engine/engine.h"\n',
    "features/shows/models/show.h": '#pragma once\n',
    "engine/engine.h": '#pragma once\n#include "platform/log/log.h"\n',
    "engine/engine.cpp": '#include "engine/engine.h"\n',
}
CLEAN_TARGETS = [
    {"name": "tivro_platform", "kind": "library", "layer": "", "deps": [],
     "sources": ["platform/log/log.h", "platform/log/log.cpp"]},
    {"name": "tivro_ui", "kind": "library", "layer": "", "deps": ["tivro_platform"],
     "sources": ["ui/za4/button.h"]},
    {"name": "tivro_songs", "kind": "library", "layer": "", "deps": ["tivro_ui"],
     "sources": ["features/songs/models/song.h", "features/songs/models/song.cpp",
                 "features/songs/ui/song_panel.cpp"]},
    {"name": "tivro_shows", "kind": "library", "layer": "", "deps": ["tivro_songs"],
     "sources": ["features/shows/models/show.h", "features/shows/models/show.cpp"]},
    {"name": "tivro_engine", "kind": "plugin", "layer": "", "deps": ["tivro_platform"],
     "sources": ["engine/engine.h", "engine/engine.cpp"]},
    {"name": "tivro_runner_lib", "kind": "library", "layer": "", "deps": ["tivro_shows", "tivro_engine"],
     "sources": ["runner/main.cpp"]},
]


def target(targets, name):
    return next(t for t in targets if t["name"] == name)


def add_include(files, path, include):
    files[path] = files[path] + f'#include "{include}"\n'


def add_angled_include(files, path, include):
    files[path] = files[path] + f'#include <{include}>\n'


def add_dep(targets, name, dep):
    target(targets, name)["deps"].append(dep)


# One broken rule each: how the clean tree is changed, and what the report must say.
CASES = [
    ("include across a missing dependency",
     lambda f, t: add_include(f, "features/songs/models/song.cpp", "engine/engine.h"),
     ["features/songs/models/song.cpp includes engine/engine.h of tivro_engine",
      "add tivro_engine to the DEPS of tivro_songs"]),
    ("relative include resolved to its library",
     lambda f, t: add_include(f, "features/shows/models/show.h", "../../../engine/engine.h"),
     ["features/shows/models/show.h includes engine/engine.h of tivro_engine"]),
    ("two libraries depending on each other",
     lambda f, t: add_dep(t, "tivro_songs", "tivro_shows"),
     ["tivro_songs depends on tivro_shows, which depends back on it (tivro_shows -> tivro_songs)"]),
    ("a plug-in depending on a feature",
     lambda f, t: add_dep(t, "tivro_engine", "tivro_songs"),
     ["the plugin tivro_engine depends on tivro_songs (features)"]),
    ("a lower layer depending on a higher one",
     lambda f, t: add_dep(t, "tivro_ui", "tivro_shows"),
     ["tivro_ui (ui) depends on tivro_shows (features), a higher layer"]),
    ("non-UI code including a ui header",
     lambda f, t: add_include(f, "features/songs/models/song.cpp", "ui/za4/button.h"),
     ["features/songs/models/song.cpp (tivro_songs) is not UI code but includes the UI header "
      "ui/za4/button.h of tivro_ui"]),
    ("non-UI code including a ui header in angle brackets",
     lambda f, t: add_angled_include(f, "features/songs/models/song.h", "ui/za4/button.h"),
     ["features/songs/models/song.h (tivro_songs) is not UI code but includes the UI header "
      "ui/za4/button.h of tivro_ui"]),
    ("angle-bracket include across a missing dependency",
     lambda f, t: add_angled_include(f, "platform/log/log.h", "features/shows/models/show.h"),
     ["platform/log/log.h includes features/shows/models/show.h of tivro_shows"]),
    ("an over-long file",
     lambda f, t: f.update({"features/shows/models/show.cpp": "// line\n" * 1001}),
     ["features/shows/models/show.cpp has 1001 lines, over 1000"]),
]


class LayerCheck(unittest.TestCase):
    def run_check(self, files, targets, exceptions="", *extra):
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
                with open(os.path.join(src, path), "w") as f:
                    f.write(text)
            graph = os.path.join(root, "layers.json")
            with open(graph, "w") as f:
                json.dump({"targets": targets}, f)
            listed = os.path.join(root, "exceptions.txt")
            with open(listed, "w") as f:
                f.write(exceptions)
            run = subprocess.run([sys.executable, SCRIPT, "--src", src, "--graph", graph,
                                  "--exceptions", listed, *extra], capture_output=True, text=True)
            with open(listed) as f:
                return run.returncode, run.stderr, f.read()

    def broken(self, change):
        files, targets = dict(CLEAN_FILES), copy.deepcopy(CLEAN_TARGETS)
        change(files, targets)
        return files, targets

    def test_clean_tree_passes(self):
        code, report, _ = self.run_check(CLEAN_FILES, CLEAN_TARGETS)
        self.assertEqual((code, report), (0, ""))

    def test_each_broken_rule_is_reported(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                code, report, _ = self.run_check(*self.broken(change))
                self.assertEqual(code, 1, report)
                for text in expected:
                    self.assertIn(text, report)

    def test_all_rules_at_once_are_all_reported(self):
        files, targets = dict(CLEAN_FILES), copy.deepcopy(CLEAN_TARGETS)
        for _, change, _ in CASES:
            change(files, targets)
        code, report, _ = self.run_check(files, targets)
        self.assertEqual(code, 1)
        for _, _, expected in CASES:
            for text in expected:
                self.assertIn(text, report)

    def test_exceptions_only_shrink(self):
        files, targets = self.broken(CASES[2][1])
        cycle = "cycle tivro_shows -> tivro_songs  # being broken\n" \
                "cycle tivro_songs -> tivro_shows  # being broken\n"
        self.assertEqual(self.run_check(files, targets, cycle)[:2], (0, ""))
        # Without its reason a line is refused.
        code, report, _ = self.run_check(files, targets, cycle.replace("# being broken", ""))
        self.assertEqual(code, 1)
        self.assertIn("say why this exception is there: cycle tivro_shows -> tivro_songs", report)
        # Once the cycle is gone, its lines are errors of their own, and pruning removes them.
        code, report, _ = self.run_check(CLEAN_FILES, CLEAN_TARGETS, "# kept\n" + cycle)
        self.assertEqual(code, 1)
        self.assertIn("exceptions.txt:2: no longer happens, remove this line: cycle tivro_shows -> tivro_songs",
                      report)
        code, report, left = self.run_check(CLEAN_FILES, CLEAN_TARGETS, "# kept\n" + cycle, "--prune")
        self.assertEqual((code, report, left), (0, "", "# kept\n"))

    def test_written_exceptions_cover_the_tree(self):
        files, targets = dict(CLEAN_FILES), copy.deepcopy(CLEAN_TARGETS)
        for _, change, _ in CASES:
            change(files, targets)
        code, _, written = self.run_check(files, targets, "", "--write-exceptions")
        self.assertEqual(code, 0)
        self.assertEqual(self.run_check(files, targets, written)[:2], (0, ""))


if __name__ == "__main__":
    unittest.main()
