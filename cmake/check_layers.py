#!/usr/bin/env python3
"""Holds the libraries to their layers.

Reads the targets configure recorded (layers.json: each library, plug-in and runtime module with
its kind, its sources under src/ and its dependencies) and the sources themselves, and fails on:

  include  a file includes a header of a library outside its library's dependency closure
  cycle    a dependency of a library that depends back on it, directly or through others
  module   a plug-in or runtime module depends on anything but platform or the scene library
  layer    a library depends on one of a higher layer
  ui       code outside the views' folders includes a `ui/` header
  size     a source file under src/ is over the line limit

A violation still being removed is listed in the exceptions file, one line each: its key as
printed below, then `#` and why it is there. The list only shrinks: a line that no longer
matches anything is an error too.

  check_layers.py --src SRC --graph layers.json --exceptions FILE [--stamp FILE]
  check_layers.py ... --write-exceptions   (writes every current violation into FILE)
  check_layers.py ... --prune              (drops the lines of FILE that no longer match)
"""
import argparse
import json
import os
import re
import sys

MAX_LINES = 1000
# Lowest first. A library may depend on its own layer and those below it.
LAYERS = ["platform", "scene", "ui", "shared", "features", "shell", "app", "runner"]
# Plug-ins and runtime modules are loaded beside the program and hold none of its code.
MODULE_LAYERS = {"platform", "scene"}
# Folders whose code is UI code.
UI_FOLDERS = {"ui", "widgets", "editor", "stage_editor", "gallery"}
# Layers that put the views together; their code may include any `ui/` header.
COMPOSING_LAYERS = {"shell", "app", "runner"}
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".cc")
# Quoted and angle-bracket includes alike: `<ui/...>` names the same project header as `"ui/..."`.
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)

# Reasons written for new exception lines, by kind.
REASONS = {
    "include": "included across a missing dependency; the include is being removed",
    "cycle": "on a dependency cycle between features that is being broken",
    "module": "moves below the plug-in's layer",
    "layer": "upward include still to be replaced by an interface the app binds",
    "ui": "a model two features share, still to move out of the ui folder",
    "ui-kit": "views made outside a views' folder, still to move into one",
    "size": "being split along its own seams",
}


def layer_of(target):
    """A target's layer: the one it names, else the one its folder says."""
    if target["layer"]:
        return target["layer"]
    if target["kind"] != "library":
        return "module"
    first = target["sources"][0] if target["sources"] else ""
    parts = first.split("/")
    top = parts[0]
    if top == "platform":
        return "platform"
    if top.startswith("scene") or target["name"].startswith("tivro_scene"):
        return "scene"
    if top == "ui":
        return "ui"
    if top in ("shared", "state"):
        return "shared"
    if top == "features" and len(parts) > 1 and parts[1] == "shell":
        return "shell"
    if top == "app":
        return "app"
    if top == "runner":
        return "runner"
    return "features"


def closure(name, deps):
    seen = set()
    stack = list(deps.get(name, ()))
    while stack:
        dep = stack.pop()
        if dep in seen:
            continue
        seen.add(dep)
        stack.extend(deps.get(dep, ()))
    seen.discard(name)
    return seen


def path_between(start, goal, deps):
    """The shortest chain of dependencies from start to goal, both included; none if none."""
    came = {start: None}
    queue = [start]
    for node in queue:
        if node == goal:
            chain = []
            while node is not None:
                chain.append(node)
                node = came[node]
            return chain[::-1]
        for dep in sorted(set(deps.get(node, ()))):
            if dep not in came:
                came[dep] = node
                queue.append(dep)
    return None


def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def resolve(include, including, owner, angled=False):
    """The src/-relative header an include names: a quoted one beside the including file first,
    as the compiler looks, then from src/. None for headers no target owns (Qt's, generated ones)."""
    if not angled:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), include))
        if beside in owner:
            return beside
    named = os.path.normpath(include)
    if named in owner:
        return named
    return None


def is_ui_header(header):
    return "ui" in header.split("/")[:-1]


def is_ui_code(path, layer):
    """Views: the design system, the layers that put views together, and any folder named for
    them. Drawing code without widgets (the slide canvas) lives in such folders too."""
    if layer in COMPOSING_LAYERS or layer == "ui":
        return True
    return any(part in UI_FOLDERS for part in path.split("/")[:-1])


def violations(src, graph):
    """Every violation as (key, message), in a stable order."""
    targets = {t["name"]: t for t in graph["targets"]}
    deps = {name: [d for d in t["deps"] if d in targets and d != name] for name, t in targets.items()}
    layers = {name: layer_of(t) for name, t in targets.items()}
    owner = {}
    for name, t in targets.items():
        for path in t["sources"]:
            owner.setdefault(path, name)
    closures = {name: closure(name, deps) for name in targets}
    found = []

    for name in sorted(targets):
        t = targets[name]
        allowed = closures[name] | {name}
        for path in sorted(set(t["sources"])):
            try:
                text = read_lines(os.path.join(src, path))
            except OSError:
                continue
            for quoted, angled in INCLUDE.findall(text):
                header = resolve(quoted or angled, path, owner, angled=not quoted)
                if header is None:
                    continue
                other = owner[header]
                if other not in allowed:
                    found.append((f"include {path} -> {header}",
                                  f"{path} includes {header} of {other}, but {name} does not depend "
                                  f"on {other}: add {other} to the DEPS of {name}, or drop the include"))
                if is_ui_header(header) and not is_ui_code(path, layers[name]):
                    found.append((f"ui {path} -> {header}",
                                  f"{path} ({name}) is not UI code but includes the UI header {header}"
                                  f" of {other}: move what it needs out of the ui folder"))

    for name in sorted(targets):
        for dep in sorted(set(deps[name])):
            back = path_between(dep, name, deps)
            if back:
                found.append((f"cycle {name} -> {dep}",
                              f"{name} depends on {dep}, which depends back on it ({' -> '.join(back)}): "
                              f"one of them must stop depending on the other"))

    for name in sorted(targets):
        layer = layers[name]
        for dep in sorted(set(deps[name])):
            dep_layer = layers[dep]
            if layer == "module":
                if dep_layer not in MODULE_LAYERS:
                    kind = targets[name]["kind"].replace("_", " ")
                    found.append((f"module {name} -> {dep}",
                                  f"the {kind} {name} depends on {dep} ({dep_layer}); plug-ins and runtime "
                                  f"modules depend on platform and the scene library only"))
                continue
            if dep_layer == "module":
                continue
            if LAYERS.index(dep_layer) > LAYERS.index(layer):
                found.append((f"layer {name} -> {dep}",
                              f"{name} ({layer}) depends on {dep} ({dep_layer}), a higher layer: declare "
                              f"an interface in {name}'s layer and bind it in the app"))

    for folder, _, files in sorted(os.walk(src)):
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, file), src)
            count = read_lines(os.path.join(src, path)).count("\n")
            if count > MAX_LINES:
                found.append((f"size {path}",
                              f"{path} has {count} lines, over {MAX_LINES}: split it along its own seams"))
    return found


def read_exceptions(path):
    listed = {}
    if not os.path.exists(path):
        return listed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            key, _, reason = text.partition("#")
            listed[key.strip()] = (number, reason.strip())
    return listed


def write_exceptions(path, found):
    kinds = {}
    for key, _ in found:
        kind = key.split(" ", 1)[0]
        if kind == "ui" and key.split(" -> ", 1)[1].startswith("ui/"):
            kind = "ui-kit"
        kinds.setdefault(kind, []).append(key)
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Layer rules still broken while the code moves (cmake/check_layers.py). One line each:\n"
                "# the violation's key, `#`, why it is still here. Lines only go away: a line that no\n"
                "# longer matches fails the check, and a new violation is fixed, not added here.\n")
        for kind in REASONS:
            for key in kinds.get(kind, []):
                f.write(f"{key}  # {REASONS[kind]}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", required=True)
    parser.add_argument("--graph", required=True)
    parser.add_argument("--exceptions", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("--write-exceptions", action="store_true")
    parser.add_argument("--prune", action="store_true")
    args = parser.parse_args()
    with open(args.graph, encoding="utf-8") as f:
        graph = json.load(f)
    found = violations(args.src, graph)
    if args.write_exceptions:
        write_exceptions(args.exceptions, found)
        print(f"wrote {len(found)} exceptions to {args.exceptions}")
        return 0
    listed = read_exceptions(args.exceptions)
    if args.prune:
        keys = {key for key, _ in found}
        stale = {number for key, (number, _) in listed.items() if key not in keys}
        with open(args.exceptions, encoding="utf-8") as f:
            lines = f.readlines()
        with open(args.exceptions, "w", encoding="utf-8") as f:
            f.writelines(line for number, line in enumerate(lines, 1) if number not in stale)
        print(f"removed {len(stale)} lines from {args.exceptions}")
        listed = read_exceptions(args.exceptions)
    errors = []
    seen = set()
    for key, message in found:
        seen.add(key)
        if key not in listed:
            errors.append(message)
        elif not listed[key][1]:
            errors.append(f"{args.exceptions}:{listed[key][0]}: say why this exception is there: {key}")
    for key, (number, _) in sorted(listed.items(), key=lambda item: item[1][0]):
        if key not in seen:
            errors.append(f"{args.exceptions}:{number}: no longer happens, remove this line: {key}")
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} layer rule(s) broken", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("checked\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
