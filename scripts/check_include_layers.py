#!/usr/bin/env python3
"""Checks that includes run one way through the modules and the layers of src/ui.

    project, audio, sequencer, platform   include neither services nor ui
    services                              includes no ui
    ui/paint                              the painter: includes no other ui folder
    ui/widgets                            the widget kit: paint
    ui/mesh3d, ui/winds                   kits some workspaces share: widgets, paint (winds also mesh3d)
    ui/<workspace>                        its own folder and the kits, never another workspace or the shell
    ui/shell                              anything

No file sits loose in src/ui. Prints each include that breaks a rule and exits 1 when there is one.
usage: check_include_layers.py [SRC_DIR]"""
import pathlib
import re
import sys

KITS = {"paint": set(), "widgets": {"paint"}, "mesh3d": {"widgets", "paint"},
        "winds": {"mesh3d", "widgets", "paint"}}
WORKSPACES = {"ai", "playlist", "piano_roll", "darbuka", "solar42", "studio", "clarinet", "flute"}
LOWER = {"project", "audio", "sequencer", "platform"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def allowed_ui(folder):
    """The ui folders a file in ui/<folder> may include; None: any."""
    if folder == "shell":
        return None
    if folder in KITS:
        return KITS[folder] | {folder}
    if folder in WORKSPACES:
        return {folder} | set(KITS)
    return set()


def faults(src):
    out = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src)
        parts = rel.parts
        if parts[0] == "ui" and len(parts) == 2:
            out.append(f"{rel}: a loose file in src/ui")
            continue
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            top = name.split("/")[0]
            if parts[0] in LOWER and top in ("ui", "services"):
                out.append(f"{rel}: includes {name} (a lower module includes neither services nor ui)")
            elif parts[0] == "services" and top == "ui":
                out.append(f"{rel}: includes {name} (services include no ui)")
            elif parts[0] == "ui" and top == "ui":
                may = allowed_ui(parts[1])
                target = name.split("/")[1] if name.count("/") >= 2 else "(loose)"
                if may is not None and target not in may:
                    out.append(f"{rel}: includes {name} (ui/{parts[1]} may include {', '.join(sorted(may))})")
    return out


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    found = faults(src)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) against the layers" if found else "includes run one way")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
