#!/usr/bin/env python3
"""Writes what each shared library of the program exports, from the symbols of its objects.

  export_lists.py NM STAMP --module NAME KIND OUT FILE... [--module ...]

A module is one binary of the program: the objects (or archives) it is made of, and where its
list goes. KIND `version-script` is a shared library (every name it defines and does not list
stays inside it); KIND `dynamic-list` is the executable, which exports only what the list
names. A module exports a name it defines when
  - another module refers to it (a call, a vtable, a type caught or cast across the boundary), or
  - another module defines it too as one shared instance (a static inside an inline function, an
    inline or template static member, a vtable or type info emitted in every user): the
    dynamic linker then binds every module to one copy, where a copy kept inside each module
    would be a second registry, singleton or counter.
A list is rewritten only when it changes, so a change inside one module relinks only that one.
"""
import subprocess
import sys

# nm's letters: V weak object, u unique global (both: one instance per process is meant).
SHARED_INSTANCE = {"V", "u"}
UNDEFINED = {"U", "w", "v"}


def symbols(nm, files):
    """(defined name -> type, undefined names) of the files' global symbols."""
    out = subprocess.run([nm, "-P", "-g", *files], check=True, capture_output=True, text=True).stdout
    defined, undefined = {}, set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or len(fields[1]) != 1 or line.endswith(":"):
            continue
        name, kind = fields[0], fields[1]
        if kind in UNDEFINED:
            undefined.add(name)
        else:
            defined[name] = kind
    return defined, undefined - defined.keys()


def write_if_changed(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w") as f:
        f.write(text)


def main(argv):
    nm, stamp = argv[0], argv[1]
    modules, chunks = [], []
    for arg in argv[2:]:
        if arg == "--module":
            chunks.append([])
        elif chunks:
            chunks[-1].append(arg)
    for chunk in chunks:
        name, kind, out, *files = chunk
        if kind not in ("version-script", "dynamic-list") or not files:
            sys.exit(f"export_lists: bad module {name}")
        modules.append((name, kind, out, symbols(nm, files)))
    for name, kind, out, (defined, _) in modules:
        others = [m for m in modules if m[0] != name]
        exported = sorted(
            s for s, t in defined.items()
            if any(s in o[3][1] for o in others)
            or (t in SHARED_INSTANCE and any(o[3][0].get(s) in SHARED_INSTANCE for o in others)))
        names = "".join(f'    "{s}";\n' for s in exported)
        if kind == "version-script":
            text = "{\n  global:\n" + names + "  local: *;\n};\n" if names else "{\n  local: *;\n};\n"
        else:
            text = "{\n" + names + "};\n"
        write_if_changed(out, text)
    with open(stamp, "w") as f:
        f.write("")


if __name__ == "__main__":
    main(sys.argv[1:])
