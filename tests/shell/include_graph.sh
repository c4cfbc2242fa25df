#!/usr/bin/env bash
# The #include lines of src/ form layers without loops: a header and its
# source are one module, no module reaches itself through the modules it
# includes, and no layer includes one above it (platform at the bottom, then
# helpers and cli, then cmd). Takes the tree to check as an argument, the
# source tree by default.
set -uo pipefail

source_dir=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
python3 - "${1:-$source_dir/src}" <<'EOF'
import pathlib, re, sys

src = pathlib.Path(sys.argv[1])
allowed = {"platform": {"platform"}, "helpers": {"helpers", "platform"},
           "cli": {"cli", "platform"}, "cmd": {"cmd", "cli", "helpers", "platform"}}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
modules = {}  # "cli/help" -> the modules it includes
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp", ".inc") or path.parent == src:
        continue
    name = path.relative_to(src).with_suffix("").as_posix()
    deps = modules.setdefault(name, set())
    for target in include.findall(path.read_text()):
        if (src / target).is_file():  # generated headers live in the build tree
            deps.add(pathlib.PurePosixPath(target).with_suffix("").as_posix())
    deps.discard(name)

failures = 0
edges = sum(len(d) for d in modules.values())
if len(modules) < 10 or edges < 10:
    print(f"FAIL only {len(modules)} modules and {edges} includes found under {src}")
    sys.exit(1)

for name, deps in sorted(modules.items()):
    layer = name.split("/")[0]
    for dep in sorted(deps):
        if dep.split("/")[0] not in allowed.get(layer, set()):
            print(f"FAIL {name} includes {dep}, a layer it may not use")
            failures += 1

# Depth-first search; a module met again while still on the path closes a loop.
state = {}
def visit(name, path):
    global failures
    state[name] = "open"
    for dep in sorted(modules.get(name, ())):
        if state.get(dep) == "open":
            loop = path[path.index(dep):] + [dep]
            print("FAIL include loop: " + " -> ".join(loop))
            failures += 1
        elif dep not in state:
            visit(dep, path + [dep])
    state[name] = "done"
for name in sorted(modules):
    if name not in state:
        visit(name, [name])

if failures == 0:
    print(f"ok   {len(modules)} modules, {edges} includes between them, no loop, no layer upwards")
sys.exit(1 if failures else 0)
EOF
